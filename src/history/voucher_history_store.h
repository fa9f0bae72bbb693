#pragma once

#include "history/voucher_history_entry.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// The encrypted voucher history of every Windows user of the computer. Recording is on while a
// "recording-enabled" marker exists in any history folder, for all users together.
class VoucherHistoryStore {
public:
    virtual ~VoucherHistoryStore() = default;

    // Every entry of every user's file, oldest first.
    virtual QCoro::Task<QList<VoucherHistoryEntry>> load() = 0;
    // Seals the entries into the current user's file, all of them in one file.
    virtual QCoro::Task<> append(QList<VoucherHistoryEntry> entries) = 0;
    // Deletes every history file; false when any deletion failed.
    virtual QCoro::Task<bool> clear() = 0;
    // The current user's file where it exists, else where it would be made; none without a folder.
    virtual QCoro::Task<std::optional<QString>> location() = 0;
    virtual QCoro::Task<bool> isEnabled() = 0;
    // True when carried out: a marker exists afterwards (on), or none is left anywhere (off).
    virtual QCoro::Task<bool> setEnabled(bool enabled) = 0;
};
