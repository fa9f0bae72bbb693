/*
 * Routes each key-value call to the shared settings file when it exists and otherwise to the
 * cached Credential Manager store, and moves settings and the cloud database between the two when
 * sharing is switched. Both switch methods check whether the file exists, take the shared lock,
 * check again under the lock, and make the file appear or vanish only as their last step.
 */
#include "storage/windows_app_store.h"

#include "storage/database_copy.h"

#include <QFileInfo>

WindowsAppStore::WindowsAppStore(std::shared_ptr<CredentialStore> credentials,
    std::shared_ptr<CachingKeyValueStore> cache, std::shared_ptr<SharedStore> shared, PathSource userDatabasePath,
    FolderStep grantUsersModify, QChar separator)
    : m_credentials(std::move(credentials))
    , m_cache(std::move(cache))
    , m_shared(std::move(shared))
    , m_userDatabasePath(std::move(userDatabasePath))
    , m_grantUsersModify(std::move(grantUsersModify))
    , m_separator(separator)
{
    m_shared->useWhenMissing(m_cache);
}

KeyValueStore& WindowsAppStore::current() const
{
    if (m_shared->exists())
        return *m_shared;
    return *m_cache;
}

QCoro::Task<std::optional<QString>> WindowsAppStore::read(QString key)
{
    return current().read(std::move(key));
}

QCoro::Task<> WindowsAppStore::write(QString key, QString value)
{
    return current().write(std::move(key), std::move(value));
}

QCoro::Task<> WindowsAppStore::remove(QString key)
{
    return current().remove(std::move(key));
}

QString WindowsAppStore::location() const
{
    if (m_shared->exists())
        return m_shared->file();
    return QStringLiteral("Windows Credential Manager (%1…)").arg(m_credentials->targetPrefix());
}

QCoro::Task<QString> WindowsAppStore::cloudDatabasePath() const
{
    // The method itself is not a coroutine, so the ready path is wrapped in an immediately invoked
    // coroutine lambda; taking the path by value keeps it alive in that lambda's frame.
    if (m_shared->exists())
        return [](QString path) -> QCoro::Task<QString> { co_return path; }(
                                    m_shared->folder() + m_separator + QStringLiteral("cloud.sqlite3"));
    return m_userDatabasePath();
}

QCoro::Task<> WindowsAppStore::enableShared()
{
    // Copies of the members: after the first wait the coroutine reads only these copies and the
    // path computed below, never the store's own fields.
    auto credentials = m_credentials;
    auto shared = m_shared;
    auto userDatabasePath = m_userDatabasePath;
    auto grant = m_grantUsersModify;
    const QString sharedDatabase = shared->folder() + m_separator + QStringLiteral("cloud.sqlite3");
    if (shared->exists())
        co_return;
    const auto session = co_await shared->lock();
    // Another process may have switched sharing on between the first check and taking the lock.
    if (session->exists())
        co_return;
    co_await grant(shared->folder());
    const CredentialStore::Entries values = co_await credentials->readAll();
    const QString userDatabase = co_await userDatabasePath();
    // A database copied by an earlier, failed attempt is used as it is.
    if (!QFileInfo::exists(sharedDatabase) && QFileInfo::exists(userDatabase))
        copyDatabase(userDatabase, sharedDatabase);
    // Written last, so a failure in any step above leaves no shared settings behind.
    session->writeAll(values);
}

QCoro::Task<> WindowsAppStore::disableShared()
{
    auto cache = m_cache;
    auto shared = m_shared;
    auto userDatabasePath = m_userDatabasePath;
    const QString sharedDatabase = shared->folder() + m_separator + QStringLiteral("cloud.sqlite3");
    if (!shared->exists())
        co_return;
    const auto session = co_await shared->lock();
    if (!session->exists())
        co_return;
    const SharedStore::Entries values = session->readAll();
    for (const auto& [key, value] : values)
        co_await cache->write(key, value);
    if (QFileInfo::exists(sharedDatabase))
        copyDatabase(sharedDatabase, co_await userDatabasePath());
    // Removing the file comes last, after the values and the database are back with the user.
    session->removeFile();
}
