/*
 * Backs a list view with one row per journal summary and builds each row's entry only when it is
 * first read. `setSummaries` replaces the summaries and localizations and empties the cache. `row`
 * fills a cache slot with `VoucherJournalEntry::of` and keeps it until the next reset. `data` maps
 * display, edit and accessible-text roles to the entry's code, the accessible description to its
 * lines joined by newlines, and `KeyRole` to `key`.
 */
#include "ui/cloud/journal/voucher_journal_model.h"

void VoucherJournalModel::setSummaries(QList<VoucherJournalSummary> summaries, AppLocalizations l10n)
{
    beginResetModel();
    m_summaries = std::move(summaries);
    m_l10n = std::move(l10n);
    // One empty slot per summary. The slots are filled only by `row`, so after a reset no stale
    // entry can be read.
    m_rows.assign(size_t(m_summaries.size()), std::nullopt);
    endResetModel();
}

const VoucherJournalEntry& VoucherJournalModel::row(int index) const
{
    // `at` throws for an index outside the summaries. The slot is writable through a `const`
    // method because `m_rows` is mutable.
    std::optional<VoucherJournalEntry>& slot = m_rows.at(size_t(index));
    if (!slot) {
        const VoucherJournalSummary& summary = m_summaries.at(index);
        // `m_l10n` is set only in `setSummaries`, which is also the only place summaries come
        // from. So a row that exists always has localizations.
        slot = VoucherJournalEntry::of(summary.latest, summary.events, *m_l10n);
    }
    return *slot;
}

QString VoucherJournalModel::key(int index) const
{
    const std::optional<QString> voucher = journalVoucher(m_summaries.at(index).latest);
    // A summary whose latest event names voucher "A1" gives "journal-A1". One with no voucher at
    // position 3 gives "journal-row-3".
    return voucher ? QStringLiteral("journal-") + *voucher : QStringLiteral("journal-row-") + QString::number(index);
}

int VoucherJournalModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_summaries.size());
}

QVariant VoucherJournalModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_summaries.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        return row(index.row()).code;
    case Qt::AccessibleDescriptionRole:
        return row(index.row()).lines.join(QLatin1Char('\n'));
    case KeyRole:
        return key(index.row());
    default:
        return {};
    }
}

Qt::ItemFlags VoucherJournalModel::flags(const QModelIndex& index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}
