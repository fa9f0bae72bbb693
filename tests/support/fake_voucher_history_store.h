#pragma once

#include "history/voucher_history_store.h"
#include "storage/store_errors.h"

#include <QList>

namespace testsupport {

// A history the test inspects: what was appended, in call order, and switches for failures.
class FakeVoucherHistoryStore : public VoucherHistoryStore {
public:
    bool enabled = false;
    bool failAppend = false;
    QList<QList<VoucherHistoryEntry>> appended;

    QCoro::Task<QList<VoucherHistoryEntry>> load() override
    {
        QList<VoucherHistoryEntry> all;
        for (const auto& batch : appended)
            all += batch;
        co_return all;
    }
    QCoro::Task<> append(QList<VoucherHistoryEntry> entries) override
    {
        if (failAppend)
            throw FileSystemError(QStringLiteral("history unavailable"), QStringLiteral("history.jsonl"));
        appended.append(entries);
        co_return;
    }
    QCoro::Task<bool> clear() override
    {
        appended.clear();
        co_return true;
    }
    QCoro::Task<std::optional<QString>> location() override { co_return std::nullopt; }
    QCoro::Task<bool> isEnabled() override { co_return enabled; }
    QCoro::Task<bool> setEnabled(bool on) override
    {
        enabled = on;
        co_return true;
    }
};

} // namespace testsupport
