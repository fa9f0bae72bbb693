#pragma once

#include "history/history_cipher.h"
#include "history/voucher_history_store.h"

#include <QStringList>

#include <functional>
#include <memory>

// The history as files of one header line and one sealed record per line, one file per user,
// in an ordered list of folders that is asked for afresh at every operation.
class JsonlVoucherHistory : public std::enable_shared_from_this<JsonlVoucherHistory> {
public:
    using FolderSource = std::function<QCoro::Task<QStringList>()>;

    static constexpr char markerName[] = "recording-enabled";

    static std::shared_ptr<JsonlVoucherHistory> create(
        std::shared_ptr<HistoryCipher> cipher, FolderSource folders, QString fileName);

    QCoro::Task<QList<VoucherHistoryEntry>> load();
    QCoro::Task<> append(QList<VoucherHistoryEntry> entries);
    QCoro::Task<bool> clear();
    QCoro::Task<std::optional<QString>> location();
    QCoro::Task<bool> isEnabled();
    QCoro::Task<bool> setEnabled(bool enabled);

    // Every ".jsonl" file of every folder, folder by folder; a folder that cannot be listed is skipped.
    QCoro::Task<QStringList> files();

private:
    JsonlVoucherHistory() = default;
    bool markerIn(const QStringList& folders);

    std::shared_ptr<HistoryCipher> m_cipher;
    FolderSource m_folders;
    QString m_fileName;
};
