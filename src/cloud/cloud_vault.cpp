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
