#pragma once

#include "history/voucher_history_store.h"
#include "storage/store_errors.h"
#include "support/gate.h"

#include <QList>

namespace testsupport {

// A history the test inspects: what was appended, in call order, and switches for failures.
class FakeVoucherHistoryStore : public VoucherHistoryStore {
public:
    bool enabled = false;
    bool failAppend = false;
    QList<QList<VoucherHistoryEntry>> appended;
    // Each of these calls fails while its switch is set; loads wait behind the gate.
    bool failLoad = false;
    bool failLocation = false;
    bool failIsEnabled = false;
    bool failSetEnabled = false;
    bool failClear = false;
    Gate loadGate;
    // A false answer changes nothing: recording stays as it was, the entries stay.
    bool setEnabledAnswer = true;
    bool clearAnswer = true;
    std::optional<QString> storedLocation;

    QCoro::Task<QList<VoucherHistoryEntry>> load() override
    {
        co_await loadGate.passage();
        if (failLoad)
            throw FileSystemError(QStringLiteral("history unreadable"), QStringLiteral("history.jsonl"));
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
        if (failClear)
            throw FileSystemError(QStringLiteral("history locked"), QStringLiteral("history.jsonl"));
        if (clearAnswer)
            appended.clear();
        co_return clearAnswer;
    }
    QCoro::Task<std::optional<QString>> location() override
    {
        if (failLocation)
            throw FileSystemError(QStringLiteral("no history folder"), QStringLiteral("history"));
        // A copy: QCoro 0.8 moves from an lvalue given to co_return.
        co_return std::optional<QString>(storedLocation);
    }
    QCoro::Task<bool> isEnabled() override
    {
        if (failIsEnabled)
            throw FileSystemError(QStringLiteral("no history folder"), QStringLiteral("history"));
        co_return enabled;
    }
    QCoro::Task<bool> setEnabled(bool on) override
    {
        if (failSetEnabled)
            throw FileSystemError(QStringLiteral("marker not written"), QStringLiteral("recording-enabled"));
        if (setEnabledAnswer)
            enabled = on;
        co_return setEnabledAnswer;
    }
};

} // namespace testsupport
