/*
 * Implements the shared settings file as a protected JSON object of string values, guarded by two
 * locks. A FileSession holds both: a turn in this object's OperationChain, which orders this
 * process's calls, and a cross-process file lock. Every read, write and remove takes a session and
 * then checks whether the file still exists. If it is gone, the call goes to the user store set by
 * useWhenMissing. If it is there, the call rereads the whole file, changes the entries and saves
 * them through a per-process temporary file. Only writeAll saves without that existence check, so
 * it is the one path that creates the file.
 */
#include "storage/shared_file_store.h"

#include "platform/atomic_file.h"
#include "platform/stale_temporaries.h"
#include "storage/cross_process_lock.h"
#include "storage/secret_json.h"
#include "storage/store_errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

using Entries = SharedStore::Entries;

// Linear search by key; -1 means absent.
qsizetype indexOf(const Entries& entries, const QString& key)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries.at(i).first == key)
            return i;
    }
    return -1;
}

} // namespace

// Members are destroyed in reverse order, so the file lock is let go before the in-process turn,
// and the store outlives both.
class SharedFileStore::FileSession final : public SharedStore::Session {
public:
    FileSession(std::shared_ptr<const SharedFileStore> store, OperationChain::Turn turn,
        std::shared_ptr<platform::FileLock> held)
        : m_store(std::move(store))
        , m_turn(std::move(turn))
        , m_held(std::move(held))
    {
    }

    bool exists() const override { return m_store->exists(); }

    // A missing file yields an empty list rather than an error.
    Entries readAll() override
    {
        const QString path = m_store->file();
        QFile file(path);
        if (!file.exists())
            return {};
        if (!file.open(QIODevice::ReadOnly))
            throw FileSystemError(
                QStringLiteral("Could not read ") + path + QStringLiteral(": ") + file.errorString(), path);
        const QByteArray stored = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw FileSystemError(
                QStringLiteral("Could not read ") + path + QStringLiteral(": ") + file.errorString(), path);
        // The bytes are unprotected first and then strictly decoded as UTF-8; any invalid sequence
        // fails with FormatError.
        const platform::Bytes plain = m_store->m_protector->unprotect(platform::Bytes(stored.begin(), stored.end()));
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(QByteArrayView(plain.data(), qsizetype(plain.size())));
        if (utf8.hasError())
            throw FormatError(path + QStringLiteral(" does not hold UTF-8 text"));
        const Json parsed = parseSecretJson(text, path);
        if (!parsed.is_object())
            throw FormatError(path + QStringLiteral(" does not hold a JSON object"));
        Entries entries;
        // Values that are not strings are silently dropped, so they disappear at the next save.
        for (const auto& [key, value] : parsed.items()) {
            if (value.is_string())
                entries.append({ json::fromStd(key), json::fromStd(value.get<std::string>()) });
        }
        return entries;
    }

    void writeAll(const Entries& values) override
    {
        // Rereads under the held lock so the given values are laid over the current contents.
        // Existing keys keep their position and new keys go at the end.
        Entries entries = readAll();
        for (const auto& [key, value] : values) {
            if (const qsizetype at = indexOf(entries, key); at >= 0)
                entries[at].second = value;
            else
                entries.append({ key, value });
        }
        save(entries);
    }

    void removeFile() override
    {
        const QString path = m_store->file();
        QFile file(path);
        // An absent file is not an error, so removing twice is harmless.
        if (file.exists() && !file.remove())
            throw FileSystemError(
                QStringLiteral("Could not delete ") + path + QStringLiteral(": ") + file.errorString(), path);
    }

    void save(const Entries& entries)
    {
        Json object = Json::object();
        for (const auto& [key, value] : entries)
            object[json::toStd(key)] = json::toStd(value);
        const std::string text = object.dump();
        const platform::Bytes protectedBytes = m_store->m_protector->protect(platform::Bytes(text.begin(), text.end()));
        // Each process has its own temporary name, so the ones of killed writers would pile up.
        removeStaleTemporaries(m_store->file());
        // The protected bytes go to this process's temporary file, which then replaces
        // settings.dat.
        platform::writeFileAtomically(
            m_store->file().toStdU16String(), m_store->temporaryFile().toStdU16String(), protectedBytes);
    }

private:
    std::shared_ptr<const SharedFileStore> m_store;
    OperationChain::Turn m_turn;
    std::shared_ptr<platform::FileLock> m_held;
};

SharedFileStore::SharedFileStore(QString folder, QChar separator,
    std::shared_ptr<const platform::DataProtector> protector, std::chrono::milliseconds lockPatience)
    : m_folder(std::move(folder))
    , m_separator(separator)
    , m_protector(std::move(protector))
    , m_lockPatience(lockPatience)
{
}

QString SharedFileStore::file() const
{
    return m_folder + m_separator + QStringLiteral("settings.dat");
}

QString SharedFileStore::lockFile() const
{
    return m_folder + m_separator + QStringLiteral("settings.lock");
}

QString SharedFileStore::temporaryFile() const
{
    // The process id in the name keeps two processes from writing the same temporary file.
    return file() + u'.' + QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".tmp");
}

bool SharedFileStore::exists() const
{
    return QFileInfo::exists(file());
}

std::shared_ptr<KeyValueStore> SharedFileStore::fallback() const
{
    // Reaching a missing file before useWhenMissing was called fails instead of recreating the
    // file.
    if (!m_userStore)
        throw StateError(QStringLiteral("The shared settings file is gone"));
    return m_userStore;
}

void SharedFileStore::useWhenMissing(std::shared_ptr<KeyValueStore> userStore)
{
    m_userStore = std::move(userStore);
}

QCoro::Task<std::shared_ptr<SharedStore::Session>> SharedFileStore::lock()
{
    // Holding a strong reference keeps the store alive while the coroutine is suspended.
    auto self = shared_from_this();
    // The in-process turn comes before the cross-process lock, so this process's own calls queue
    // in order and do not contend for the file lock among themselves.
    OperationChain::Turn turn = co_await m_chain.next();
    // The folder must exist before the lock file beside the settings file can be created.
    if (!QDir().mkpath(self->m_folder))
        throw FileSystemError(QStringLiteral("Could not create ") + self->m_folder, self->m_folder);
    // Polled, never a blocking wait: a process of another user that hangs while it holds the
    // lock costs this one its operation after the patience, not a thread or the window.
    std::shared_ptr<platform::FileLock> held = co_await lockAcrossProcesses(self->lockFile(), self->m_lockPatience);
    co_return std::make_shared<FileSession>(self, std::move(turn), std::move(held));
}

QCoro::Task<std::optional<QString>> SharedFileStore::read(QString key)
{
    auto self = shared_from_this();
    // The cast holds because lock() always creates a FileSession.
    const auto session = std::static_pointer_cast<FileSession>(co_await lock());
    // Existence is checked only after the lock is held, so a file removed meanwhile by another
    // process sends the call to the user store. The lock stays held while the fallback runs.
    if (!session->exists())
        co_return co_await self->fallback()->read(key);
    const Entries entries = session->readAll();
    if (const qsizetype at = indexOf(entries, key); at >= 0)
        co_return entries.at(at).second;
    co_return std::nullopt;
}

QCoro::Task<> SharedFileStore::write(QString key, QString value)
{
    auto self = shared_from_this();
    const auto session = std::static_pointer_cast<FileSession>(co_await lock());
    if (!session->exists()) {
        co_await self->fallback()->write(key, value);
        co_return;
    }
    Entries entries = session->readAll();
    const qsizetype at = indexOf(entries, key);
    // An unchanged value returns without saving, so an identical write leaves the file untouched.
    if (at >= 0 && entries.at(at).second == value)
        co_return;
    if (at >= 0)
        entries[at].second = value;
    else
        entries.append({ key, value });
    session->save(entries);
}

QCoro::Task<> SharedFileStore::remove(QString key)
{
    auto self = shared_from_this();
    const auto session = std::static_pointer_cast<FileSession>(co_await lock());
    if (!session->exists()) {
        co_await self->fallback()->remove(key);
        co_return;
    }
    Entries entries = session->readAll();
    const qsizetype at = indexOf(entries, key);
    // An absent key returns without saving.
    if (at < 0)
        co_return;
    entries.removeAt(at);
    session->save(entries);
}

QCoro::Task<SharedStore::Entries> SharedFileStore::readAll()
{
    // Does not check existence; a missing file gives an empty list from the session.
    const auto session = co_await lock();
    co_return session->readAll();
}

QCoro::Task<> SharedFileStore::writeAll(Entries values)
{
    const auto session = co_await lock();
    session->writeAll(values);
}

QCoro::Task<> SharedFileStore::removeFile()
{
    const auto session = co_await lock();
    session->removeFile();
}
