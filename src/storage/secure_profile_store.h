#pragma once

#include "async/operation_chain.h"
#include "storage/key_value_store.h"
#include "storage/profile_store.h"

#include <memory>

// Keeps the whole profile list as one JSON text in a key-value store and reads it again at every
// operation. On first reading after an update from a version without profiles it makes one
// profile per saved controller of the old list.
//
// Every operation reads, changes and writes in separate steps, so they run one after another in
// call order: overlapping changes would otherwise lose one another.
class SecureProfileStore final : public ProfileStore {
public:
    explicit SecureProfileStore(std::shared_ptr<KeyValueStore> store);

    QCoro::Task<QList<Profile>> list() override;
    QCoro::Task<> upsert(Profile profile) override;
    QCoro::Task<> remove(QString id) override;
    QCoro::Task<std::optional<QString>> selectedId() override;
    QCoro::Task<> setSelectedId(std::optional<QString> id) override;

private:
    OperationChain m_chain;
    std::shared_ptr<KeyValueStore> m_store;
};
