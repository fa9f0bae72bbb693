#pragma once

#include "models/cloud_profile_binding.h"
#include "models/profile.h"
#include "state/key_value_store.h"

#include <QCoroTask>

#include <memory>

// The cloud sync service as the application controller and the proxy journal outbox use it. The
// vault owns the process's secure store and the SQLite store for encrypted cloud data, and shares
// both. Failures are CloudException.
class CloudVault {
public:
    virtual ~CloudVault() = default;

    // The profile as the cloud holds it now: id "cloud-" + the cloud profile id, a new binding.
    virtual QCoro::Task<Profile> refresh(std::shared_ptr<const CloudProfileBinding> binding) = 0;

    virtual std::shared_ptr<KeyValueStore> secureStore() const = 0;
    virtual std::shared_ptr<KeyValueStore> dataStore() const = 0;
};

// The vault until cloud sync is built: it holds the real stores, and every operation that would
// speak to the service fails with CloudException("sync_disabled").
class DisabledCloudVault : public CloudVault {
public:
    DisabledCloudVault(std::shared_ptr<KeyValueStore> secureStore, std::shared_ptr<KeyValueStore> dataStore);

    QCoro::Task<Profile> refresh(std::shared_ptr<const CloudProfileBinding> binding) override;

    std::shared_ptr<KeyValueStore> secureStore() const override { return m_secureStore; }
    std::shared_ptr<KeyValueStore> dataStore() const override { return m_dataStore; }

private:
    std::shared_ptr<KeyValueStore> m_secureStore;
    std::shared_ptr<KeyValueStore> m_dataStore;
};
