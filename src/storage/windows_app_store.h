#pragma once

#include "storage/caching_key_value_store.h"
#include "storage/credential_store.h"
#include "storage/shared_store.h"

#include <functional>
#include <memory>

// The application's store. At every operation it sends the call to the shared
// settings file when that file exists, otherwise to the user's Credential
// Manager behind the read cache, and returns that store's result unchanged.
// It keeps no state: a switch made by another process or user takes effect at
// this process's next operation.
class WindowsAppStore final : public KeyValueStore {
public:
    using PathSource = std::function<QCoro::Task<QString>()>;
    using FolderStep = std::function<QCoro::Task<>(QString folder)>;

    WindowsAppStore(std::shared_ptr<CredentialStore> credentials, std::shared_ptr<CachingKeyValueStore> cache,
        std::shared_ptr<SharedStore> shared, PathSource userDatabasePath, FolderStep grantUsersModify,
        QChar separator = u'\\');

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // Whether the shared settings file exists now.
    bool isShared() const { return m_shared->exists(); }
    // The shared settings file when sharing is on, else the user's Credential Manager.
    QString location() const;
    // Where the cloud database lives now: beside the shared file, or the user's own.
    QCoro::Task<QString> cloudDatabasePath() const;

    // Switches sharing on: opens the shared folder to all users, copies the user's credentials
    // (read directly, not through the cache) and, when the shared folder has none yet, the user's
    // cloud database into the shared file. The whole switch holds the shared lock, so no other
    // process works on the file halfway through. A failure leaves sharing off.
    QCoro::Task<> enableShared();
    // Switches sharing off: writes every shared value through the cache into this user's
    // Credential Manager, copies the shared cloud database back and deletes the shared file, all
    // under the shared lock. A failure leaves sharing on.
    QCoro::Task<> disableShared();

    // The parts, for switching sharing on and off.
    const std::shared_ptr<CredentialStore>& credentials() const { return m_credentials; }
    const std::shared_ptr<CachingKeyValueStore>& cache() const { return m_cache; }
    const std::shared_ptr<SharedStore>& shared() const { return m_shared; }
    const PathSource& userDatabasePath() const { return m_userDatabasePath; }
    const FolderStep& grantUsersModify() const { return m_grantUsersModify; }

private:
    KeyValueStore& current() const;

    std::shared_ptr<CredentialStore> m_credentials;
    std::shared_ptr<CachingKeyValueStore> m_cache;
    std::shared_ptr<SharedStore> m_shared;
    PathSource m_userDatabasePath;
    FolderStep m_grantUsersModify;
    QChar m_separator;
};
