/*
 * Supplies the history key and the per-path migration markers, and bundles them into a
 * HistoryCipher. loadKey hands load to m_key; load uses the machine loader when one was given,
 * else reads the per-user key from the store or creates a random one under the lock file.
 * Migration markers are store entries whose key is a fixed prefix followed by the path's hash.
 */
#include "history/secure_history_protection.h"

#include "cloud/cloud_crypto.h"
#include "storage/cross_process_lock.h"

std::shared_ptr<SecureHistoryProtection> SecureHistoryProtection::create(std::shared_ptr<KeyValueStore> store,
    std::optional<MachineKeyLoader> machineKeyLoader, QString localKeyLock, std::shared_ptr<HistoryFiles> files)
{
    std::shared_ptr<SecureHistoryProtection> protection(new SecureHistoryProtection);
    protection->m_store = std::move(store);
    protection->m_machineKeyLoader = std::move(machineKeyLoader);
    protection->m_localKeyLock = std::move(localKeyLock);
    protection->m_files = std::move(files);
    return protection;
}

QCoro::Task<QString> SecureHistoryProtection::loadKey()
{
    // Holding self keeps the object alive across every suspension; create is the only way to build
    // one, so a shared owner always exists for shared_from_this.
    auto self = shared_from_this();
    // Named, not a temporary of the co_await expression: g++ 12 destroys such lambda temporaries twice.
    std::function<QCoro::Task<QString>()> start = [self] { return self->load(); };
    QCoro::Task<QString> pending = self->m_key.get(std::move(start));
    co_return co_await std::move(pending);
}

QCoro::Task<QString> SecureHistoryProtection::load()
{
    auto self = shared_from_this();
    // With a machine loader, its result or its failure is returned as it is, and the per-user key
    // is never tried.
    if (self->m_machineKeyLoader)
        co_return co_await (*self->m_machineKeyLoader)();
    std::function<QString()> make = [] { return CloudCrypto::random(32); };
    const QString name = QLatin1String(localKeyName);
    co_return co_await readOrCreateLocked(self->m_store, name, self->m_localKeyLock, std::move(make));
}

QCoro::Task<bool> SecureHistoryProtection::isMigrated(QString path)
{
    auto self = shared_from_this();
    // isMigrated and markMigrated must build this key identically, or a path marked as migrated
    // would read as not migrated.
    const QString key = QLatin1String(migratedPrefix) + CloudCrypto::hash(path);
    const std::optional<QString> marker = co_await self->m_store->read(key);
    // A missing entry, or any stored value other than exactly "true", counts as not migrated.
    co_return marker == QStringLiteral("true");
}

QCoro::Task<> SecureHistoryProtection::markMigrated(QString path)
{
    auto self = shared_from_this();
    const QString key = QLatin1String(migratedPrefix) + CloudCrypto::hash(path);
    co_await self->m_store->write(key, QStringLiteral("true"));
}

std::shared_ptr<HistoryCipher> SecureHistoryProtection::cipher()
{
    auto self = shared_from_this();
    // Each callback holds self, so the protection lives at least as long as the cipher keeps these
    // callbacks.
    return std::make_shared<HistoryCipher>([self] { return self->loadKey(); },
        [self](QString path) { return self->isMigrated(std::move(path)); },
        [self](QString path) { return self->markMigrated(std::move(path)); }, m_files);
}
