#include "storage/shared_file_store.h"

#include "platform/atomic_file.h"
#include "platform/file_lock.h"
#include "storage/secret_json.h"
#include "storage/store_errors.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QStringDecoder>
#include <QThreadPool>

namespace {

using Entries = SharedStore::Entries;

// Waits for the lock on a worker so that the UI thread goes on while another process holds it.
// The lock comes back through a slot of its own rather than as the future's result: the future's
// result store lives until the event loop has disposed of every watcher, and would hold the lock
// that long. The promise carries a failure with its own type (QtConcurrent::run would wrap it).
struct LockWait {
    std::shared_ptr<std::unique_ptr<platform::FileLock>> slot;
    QFuture<void> done;
};

LockWait lockOnWorker(QString path)
{
    auto slot = std::make_shared<std::unique_ptr<platform::FileLock>>();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    LockWait wait { slot, promise->future() };
    QThreadPool::globalInstance()->start([promise, slot, path = path.toStdU16String()] {
        try {
            *slot = platform::lockFileExclusively(path);
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return wait;
}

qsizetype indexOf(const Entries& entries, const QString& key)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries.at(i).first == key)
            return i;
    }
    return -1;
}

} // namespace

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
        const platform::Bytes plain = m_store->m_protector->unprotect(platform::Bytes(stored.begin(), stored.end()));
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(QByteArrayView(plain.data(), qsizetype(plain.size())));
        if (utf8.hasError())
            throw FormatError(path + QStringLiteral(" does not hold UTF-8 text"));
        const Json parsed = parseSecretJson(text, path);
        if (!parsed.is_object())
            throw FormatError(path + QStringLiteral(" does not hold a JSON object"));
        Entries entries;
        for (const auto& [key, value] : parsed.items()) {
            if (value.is_string())
                entries.append({ json::fromStd(key), json::fromStd(value.get<std::string>()) });
        }
        return entries;
    }

    void writeAll(const Entries& values) override
    {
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
        platform::writeFileAtomically(
            m_store->file().toStdU16String(), m_store->temporaryFile().toStdU16String(), protectedBytes);
    }

private:
    std::shared_ptr<const SharedFileStore> m_store;
    OperationChain::Turn m_turn;
    std::shared_ptr<platform::FileLock> m_held;
};

SharedFileStore::SharedFileStore(
    QString folder, QChar separator, std::shared_ptr<const platform::DataProtector> protector)
    : m_folder(std::move(folder))
    , m_separator(separator)
    , m_protector(std::move(protector))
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
    return file() + u'.' + QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".tmp");
}

bool SharedFileStore::exists() const
{
    return QFileInfo::exists(file());
}

std::shared_ptr<KeyValueStore> SharedFileStore::fallback() const
{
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
    auto self = shared_from_this();
    OperationChain::Turn turn = co_await m_chain.next();
    if (!QDir().mkpath(self->m_folder))
        throw FileSystemError(QStringLiteral("Could not create ") + self->m_folder, self->m_folder);
    LockWait wait = lockOnWorker(self->lockFile());
    co_await wait.done;
    std::shared_ptr<platform::FileLock> held = std::move(*wait.slot);
    co_return std::make_shared<FileSession>(self, std::move(turn), std::move(held));
}

QCoro::Task<std::optional<QString>> SharedFileStore::read(QString key)
{
    auto self = shared_from_this();
    const auto session = std::static_pointer_cast<FileSession>(co_await lock());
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
    if (at < 0)
        co_return;
    entries.removeAt(at);
    session->save(entries);
}

QCoro::Task<SharedStore::Entries> SharedFileStore::readAll()
{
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
