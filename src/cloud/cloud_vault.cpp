#include "cloud/cloud_vault.h"

#include "cloud/cloud_exception.h"

DisabledCloudVault::DisabledCloudVault(
    std::shared_ptr<KeyValueStore> secureStore, std::shared_ptr<KeyValueStore> dataStore)
    : m_secureStore(std::move(secureStore))
    , m_dataStore(std::move(dataStore))
{
}

QCoro::Task<Profile> DisabledCloudVault::refresh(std::shared_ptr<const CloudProfileBinding> binding)
{
    Q_UNUSED(binding);
    throw CloudException(QStringLiteral("sync_disabled"));
    co_return Profile {};
}

QCoro::Task<> DisabledCloudVault::record(std::shared_ptr<const CloudProfileBinding> binding, QList<Json> entries)
{
    Q_UNUSED(binding);
    Q_UNUSED(entries);
    throw CloudException(QStringLiteral("sync_disabled"));
    co_return;
}

QCoro::Task<> DisabledCloudVault::setLogSyncEnabled(std::shared_ptr<const CloudProfileBinding> binding, bool enabled)
{
    Q_UNUSED(binding);
    Q_UNUSED(enabled);
    co_return;
}

QCoro::Task<> DisabledCloudVault::deleteProfile(Profile profile)
{
    if (!profile.cloud || !profile.cloud->owner)
        throw CloudException(QStringLiteral("read_only"));
    throw CloudException(QStringLiteral("sync_disabled"));
    co_return;
}

QCoro::Task<> DisabledCloudVault::forget(Profile profile)
{
    if (!profile.cloud)
        co_return;
    const QString cloudId = profile.cloud->id;
    const std::shared_ptr<KeyValueStore> secure = m_secureStore;
    const std::shared_ptr<KeyValueStore> data = m_dataStore;
    co_await secure->remove(QStringLiteral("cloud_share_") + cloudId);
    co_await secure->remove(QStringLiteral("cloud_owner_") + profile.id);
    co_await secure->remove(QStringLiteral("cloud_outbox_") + cloudId);
    co_await data->remove(QStringLiteral("cloud_outbox_") + cloudId);
    co_await data->remove(QStringLiteral("cloud_snapshot_") + cloudId);
}

QCoro::Task<> DisabledCloudVault::finishSave(Profile profile)
{
    const std::shared_ptr<KeyValueStore> secure = m_secureStore;
    co_await secure->remove(QStringLiteral("cloud_owner_") + profile.id);
}
