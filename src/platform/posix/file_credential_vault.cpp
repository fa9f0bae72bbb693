/*
 * Keeps credentials in one file as a JSON array of target, user and base64 blob records, and
 * reports failures as WindowsError values that carry Win32 codes and the name of the Credential
 * Manager call being imitated. Every public operation reads the whole file through load. write and
 * remove change the list in memory and pass it to save, which replaces the file atomically.
 * Nothing is cached between calls, so each call sees the latest file any process has written.
 */
#include "platform/posix/file_credential_vault.h"

#include "models/json_read.h"
#include "platform/atomic_file.h"
#include "platform/environment.h"
#include "platform/stale_temporaries.h"
#include "platform/windows_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace platform {

namespace {

// Limits of generic credentials on Windows.
constexpr qsizetype kTargetLimit = 32767;
constexpr qsizetype kUserNameLimit = 513;

// Builds the error message from the imitated call and its target, such as CredRead(app/token).
QString named(const char* call, const QString& target)
{
    return QString::fromLatin1(call) + u'(' + target + u')';
}

[[noreturn]] void fail(std::uint32_t code, const QString& message)
{
    throw WindowsError(hresultFromWin32(code), message.toStdString());
}

} // namespace

FileCredentialVault::FileCredentialVault(QString path)
    : m_path(std::move(path))
{
}

// A missing file counts as an empty vault rather than an error, so the first write can create it.
// An unreadable file, text that is not a JSON array, or any element without string target, user
// and blob fails the whole load. One bad record therefore makes every operation on the vault fail.
std::vector<FileCredentialVault::Entry> FileCredentialVault::load(const std::string& call) const
{
    QFile file(m_path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw WindowsError(hresultFromWin32(kErrorAccessDenied), call);
    const auto parsed = json::parse(std::string_view(file.readAll().toStdString()));
    if (!parsed || !parsed->is_array())
        throw WindowsError(hresultFromWin32(kErrorInvalidData), call);
    std::vector<Entry> entries;
    for (const Json& item : *parsed) {
        if (!item.is_object() || !item.value("target", Json()).is_string() || !item.value("user", Json()).is_string()
            || !item.value("blob", Json()).is_string())
            throw WindowsError(hresultFromWin32(kErrorInvalidData), call);
        // The blob is stored as base64 text, and the user field fills the credential's header.
        const QByteArray blob = QByteArray::fromBase64(QByteArray::fromStdString(item["blob"].get<std::string>()));
        entries.push_back({ json::fromStd(item["target"].get<std::string>()),
            { json::fromStd(item["user"].get<std::string>()).toStdU16String(),
                std::vector<std::uint8_t>(blob.constBegin(), blob.constEnd()) } });
    }
    return entries;
}

void FileCredentialVault::save(const std::vector<Entry>& entries, const std::string& call) const
{
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder))
        throw WindowsError(hresultFromWin32(kErrorAccessDenied), call);
    Json list = Json::array();
    for (const Entry& entry : entries) {
        const QByteArray blob(reinterpret_cast<const char*>(entry.credential.blob.data()),
            static_cast<qsizetype>(entry.credential.blob.size()));
        list.push_back({ { "target", json::toStd(entry.target) },
            { "user", json::toStd(QString::fromStdU16String(entry.credential.header)) },
            { "blob", blob.toBase64().toStdString() } });
    }
    const std::string text = list.dump();
    // Clears temporaries left by writers killed earlier before adding a new one. The process id in
    // the temporary's name keeps concurrent writers apart.
    removeStaleTemporaries(m_path);
    try {
        writeFileAtomically(m_path.toStdU16String(),
            QStringLiteral("%1.%2.tmp").arg(m_path).arg(::getpid()).toStdU16String(),
            std::vector<std::uint8_t>(text.begin(), text.end()));
    } catch (const WindowsError& error) {
        // Keeps the HRESULT of the failed write but reports it under the credential call's name.
        throw WindowsError(error.hresult(), call);
    }
}

std::optional<StoredCredential> FileCredentialVault::read(const std::u16string& target)
{
    const QString name = QString::fromStdU16String(target);
    for (const Entry& entry : load(named("CredRead", name).toStdString())) {
        if (entry.target.compare(name, Qt::CaseInsensitive) == 0)
            return entry.credential;
    }
    return std::nullopt;
}

void FileCredentialVault::write(const std::u16string& target, const StoredCredential& credential)
{
    const QString name = QString::fromStdU16String(target);
    const QString message = named("CredWrite", name);
    // Checked before the file is touched: an empty or too long target, an over-long user name or
    // an oversized blob fails with an invalid-parameter error and leaves the vault unchanged.
    if (name.isEmpty() || name.size() > kTargetLimit || credential.header.size() > std::size_t(kUserNameLimit)
        || credential.blob.size() > kCredentialBlobLimit)
        fail(kErrorInvalidParameter, message);
    auto entries = load(message.toStdString());
    bool replaced = false;
    for (Entry& entry : entries) {
        // Every match takes the new credential but keeps its stored spelling. Writing APP/x over
        // app/x leaves the entry named app/x, and no second entry is added.
        if (entry.target.compare(name, Qt::CaseInsensitive) == 0) {
            entry.credential = credential; // Windows keeps the stored spelling of the target
            replaced = true;
        }
    }
    if (!replaced)
        entries.push_back({ name, credential });
    save(entries, message.toStdString());
}

void FileCredentialVault::remove(const std::u16string& target)
{
    const QString name = QString::fromStdU16String(target);
    const std::string message = named("CredDelete", name).toStdString();
    auto entries = load(message);
    const auto before = entries.size();
    std::erase_if(entries, [&](const Entry& entry) { return entry.target.compare(name, Qt::CaseInsensitive) == 0; });
    // Deleting a target that is not there writes nothing, so it neither fails nor creates the
    // file.
    if (entries.size() != before)
        save(entries, message);
}

std::vector<std::u16string> FileCredentialVault::targets(const std::u16string& prefix)
{
    const QString start = QString::fromStdU16String(prefix);
    std::vector<std::u16string> names;
    // An empty prefix matches every target, and names come back in their stored spelling and file
    // order.
    for (const Entry& entry : load("CredEnumerate")) {
        if (entry.target.startsWith(start, Qt::CaseInsensitive))
            names.push_back(entry.target.toStdU16String());
    }
    return names;
}

std::shared_ptr<CredentialVault> userCredentialVault()
{
    const auto environment = processEnvironment();
    return std::make_shared<FileCredentialVault>(QString::fromStdU16String(environment->appSupportDirectory())
        + QChar(environment->pathSeparator()) + QStringLiteral("credential-vault.json"));
}

} // namespace platform
