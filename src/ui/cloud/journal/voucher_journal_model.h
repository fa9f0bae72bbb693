#pragma once

#include "cloud/cloud_journal.h"
#include "l10n/app_localizations.h"
#include "ui/cloud/journal/voucher_journal_entry.h"

#include <QAbstractListModel>
#include <QList>

#include <optional>
#include <vector>

// The rows of a voucher journal, one per voucher summary in display order. A row's texts are
// worked out the first time the view asks for them, so a journal of any length costs only what
// is on screen.
class VoucherJournalModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The row's key: "journal-" + the voucher, else "journal-row-" + the position.
    static constexpr int KeyRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    void setSummaries(QList<VoucherJournalSummary> summaries, AppLocalizations l10n);
    const VoucherJournalEntry& row(int index) const;
    QString key(int index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Editable only so the view opens the code's read-only field; nothing is written back.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<VoucherJournalSummary> m_summaries;
    std::optional<AppLocalizations> m_l10n;
    mutable std::vector<std::optional<VoucherJournalEntry>> m_rows;
};
