/*
 * Declares the VoucherHistoryStore implementation that hands each call to a shared
 * JsonlVoucherHistory.
 */
#pragma once

#include "state/jsonl_voucher_history.h"
#include "state/voucher_history_store.h"

#include <memory>

// The history store of the application: the files of the history folders.
class FileVoucherHistoryStore : public VoucherHistoryStore {
public:
    // The history is taken as a shared pointer and is kept for the store's whole life.
    explicit FileVoucherHistoryStore(std::shared_ptr<JsonlVoucherHistory> history);

    QCoro::Task<QList<VoucherHistoryEntry>> load() override;
    QCoro::Task<> append(QList<VoucherHistoryEntry> entries) override;
    QCoro::Task<bool> clear() override;
    QCoro::Task<std::optional<QString>> location() override;
    QCoro::Task<bool> isEnabled() override;
    QCoro::Task<bool> setEnabled(bool enabled) override;

private:
    // Shared with any other holder of the same history object.
    std::shared_ptr<JsonlVoucherHistory> m_history;
};
