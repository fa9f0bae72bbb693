/*
 * Routes each read, write and remove to the shared store while its file exists, and to the
 * per-user caching store otherwise. exists() is asked afresh on every call, so creating or
 * deleting the shared file switches the target at the next operation. location() and
 * cloudDatabasePath() use the same test to name where settings and the cloud database live.
 */
#include "state/windows_app_store.h"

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
    // Wraps the already-known path in a finished task so both branches return the same task type;
    // the per-user path comes from the injected source.
    if (m_shared->exists())
        return [](QString path) -> QCoro::Task<QString> { co_return path; }(
                                    m_shared->folder() + m_separator + QStringLiteral("cloud.sqlite3"));
    return m_userDatabasePath();
}
