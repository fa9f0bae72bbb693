/*
 * Keeps credentials in an in-memory list, matched by target without regard to case. Each of the
 * four interface calls goes through enter first, which appends its log line to calls and then
 * throws a WindowsError if failCall scripted a failure for that exact line. put, peek and
 * storedTargets work on the same list but skip both the log and the scripted failures.
 */
#include "support/fake_credential_vault.h"

#include "platform/windows_error.h"

namespace testsupport {

namespace {
QString fromU16(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}
} // namespace

// A second failCall for the same log line replaces the stored code rather than queueing another
// failure.
void FakeCredentialVault::failCall(const QString& logLine, std::uint32_t code)
{
    m_failures.insert(logLine, code);
}

void FakeCredentialVault::enter(const QString& logLine, const QString& message)
{
    calls.append(logLine);
    // take removes the scripted failure, so only the first matching call throws. That call is
    // already logged by then.
    if (m_failures.contains(logLine))
        throw platform::WindowsError(platform::hresultFromWin32(m_failures.take(logLine)), message.toStdString());
}

// Linear scan returning the first index whose target equals the given one ignoring case, or -1.
// Because write and put both update a found entry in place, each target is held at most once in
// any letter case.
qsizetype FakeCredentialVault::find(const QString& target) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].target.compare(target, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<platform::StoredCredential> FakeCredentialVault::read(const std::u16string& target)
{
    const QString name = fromU16(target);
    enter("read " + name, "CredRead(" + name + ")");
    return peek(name);
}

void FakeCredentialVault::write(const std::u16string& target, const platform::StoredCredential& credential)
{
    const QString name = fromU16(target);
    // For example, writing target "T" with header "H" and a 3-byte blob logs "write T [H] 3".
    enter(QStringLiteral("write %1 [%2] %3").arg(name, fromU16(credential.header)).arg(credential.blob.size()),
        "CredWrite(" + name + ")");
    // The size check runs after logging and after any scripted failure, so an oversized write
    // still shows in calls but leaves the stored entry unchanged.
    if (credential.blob.size() > platform::kCredentialBlobLimit)
        throw platform::WindowsError(
            platform::hresultFromWin32(platform::kErrorInvalidParameter), ("CredWrite(" + name + ")").toStdString());
    // A match keeps the spelling it was first stored under; only its credential is replaced.
    const qsizetype at = find(name);
    if (at >= 0)
        m_entries[at].credential = credential;
    else
        m_entries.append({ name, credential });
}

void FakeCredentialVault::remove(const std::u16string& target)
{
    const QString name = fromU16(target);
    enter("delete " + name, "CredDelete(" + name + ")");
    // Deleting a target that is not stored throws nothing.
    const qsizetype at = find(name);
    if (at >= 0)
        m_entries.removeAt(at);
}

std::vector<std::u16string> FakeCredentialVault::targets(const std::u16string& prefix)
{
    const QString start = fromU16(prefix);
    enter("enumerate " + start, "CredEnumerate");
    std::vector<std::u16string> names;
    // Results come in insertion order, and the prefix is matched ignoring case. An empty prefix
    // matches every entry.
    for (const Entry& entry : m_entries) {
        if (entry.target.startsWith(start, Qt::CaseInsensitive))
            names.push_back(entry.target.toStdU16String());
    }
    return names;
}

void FakeCredentialVault::put(const QString& target, const QString& header, const QByteArray& blob)
{
    platform::StoredCredential credential { header.toStdU16String(), { blob.constBegin(), blob.constEnd() } };
    const qsizetype at = find(target);
    if (at >= 0)
        m_entries[at].credential = credential;
    else
        m_entries.append({ target, credential });
}

std::optional<platform::StoredCredential> FakeCredentialVault::peek(const QString& target) const
{
    const qsizetype at = find(target);
    if (at < 0)
        return std::nullopt;
    return m_entries[at].credential;
}

QStringList FakeCredentialVault::storedTargets() const
{
    QStringList names;
    for (const Entry& entry : m_entries)
        names.append(entry.target);
    return names;
}

} // namespace testsupport
