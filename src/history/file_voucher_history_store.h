#pragma once

#include "history/jsonl_voucher_history.h"
#include "history/voucher_history_store.h"
#include "platform/environment.h"
#include "storage/key_value_store.h"

#include <memory>

struct KeyHelperCommand;
// The helper that reads or creates the machine key, chosen for the environment.
using KeyHelperCommandSource = std::function<KeyHelperCommand(const platform::Environment&)>;

// The history store of the application: the files of the history folders.
class FileVoucherHistoryStore : public VoucherHistoryStore {
public:
    explicit FileVoucherHistoryStore(std::shared_ptr<JsonlVoucherHistory> history);

    // The application's history: the folders, the user's file name and the key source of this
    // computer. The environment is read once; the application-support folder is asked for at
    // every operation. With ProgramData set, the key is the machine key and nothing else.
    static std::shared_ptr<FileVoucherHistoryStore> platform();
    static std::shared_ptr<FileVoucherHistoryStore> platform(std::shared_ptr<KeyValueStore> secureStore,
        std::shared_ptr<const platform::Environment> environment, KeyHelperCommandSource keyHelper);

    QCoro::Task<QList<VoucherHistoryEntry>> load() override;
    QCoro::Task<> append(QList<VoucherHistoryEntry> entries) override;
    QCoro::Task<bool> clear() override;
    QCoro::Task<std::optional<QString>> location() override;
    QCoro::Task<bool> isEnabled() override;
    QCoro::Task<bool> setEnabled(bool enabled) override;

private:
    std::shared_ptr<JsonlVoucherHistory> m_history;
};
