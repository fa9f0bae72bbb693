#pragma once

#include "async/memoised_result.h"
#include "history/history_cipher.h"
#include "storage/key_value_store.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Where the history key comes from: the machine key when a machine loader is given (its failure
// is final, never replaced by another key), else a per-user key kept in the secure store.
class SecureHistoryProtection : public std::enable_shared_from_this<SecureHistoryProtection> {
public:
    using MachineKeyLoader = std::function<QCoro::Task<QString>()>;

    static constexpr char localKeyName[] = "local_history_key_v1";
    static constexpr char migratedPrefix[] = "history_migrated_";

    // localKeyLock: the lock file under which a missing per-user key is created, so that
    // processes starting together create one key between them.
    static std::shared_ptr<SecureHistoryProtection> create(std::shared_ptr<KeyValueStore> store,
        std::optional<MachineKeyLoader> machineKeyLoader, QString localKeyLock,
        std::shared_ptr<HistoryFiles> files = std::make_shared<HistoryFiles>());

    // Loaded once; a failed load is forgotten so the next call tries again.
    QCoro::Task<QString> loadKey();
    // A cipher over loadKey and the migration markers of the secure store.
    std::shared_ptr<HistoryCipher> cipher();

    QCoro::Task<bool> isMigrated(QString path);
    QCoro::Task<> markMigrated(QString path);

private:
    SecureHistoryProtection() = default;
    QCoro::Task<QString> load();

    std::shared_ptr<KeyValueStore> m_store;
    std::optional<MachineKeyLoader> m_machineKeyLoader;
    QString m_localKeyLock;
    std::shared_ptr<HistoryFiles> m_files;
    MemoisedResult<QString> m_key;
};
