/*
 * Serves the voucher list to the view. setVouchers replaces the vouchers and the context, either
 * by signalling that every row changed or by resetting the model. row builds each VoucherRow the
 * first time it is asked and caches it. data gives the formatted code for display and
 * accessibility, plus the key role.
 */
#include "ui/screens/vouchers_tab/voucher_list_model.h"

namespace {

// True for the same length with the same ids in the same order; other fields may differ.
bool sameIds(const QList<Voucher>& a, const QList<Voucher>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).id != b.at(i).id)
            return false;
    }
    return true;
}

} // namespace

void VoucherListModel::setVouchers(QList<Voucher> vouchers, VoucherRowContext context, bool unchanged)
{
    // Both paths clear every cached row, because the context (selection mode, selection, language,
    // time) may differ even when the ids match.
    if (unchanged && sameIds(vouchers, m_vouchers)) {
        m_vouchers = std::move(vouchers);
        m_context = std::move(context);
        m_rows.assign(size_t(m_vouchers.size()), std::nullopt);
        // No dataChanged signal is sent for an empty list, because index(0) and index(-1) would
        // not be valid rows.
        if (!m_vouchers.isEmpty())
            emit dataChanged(index(0), index(int(m_vouchers.size()) - 1));
        return;
    }
    beginResetModel();
    m_vouchers = std::move(vouchers);
    m_context = std::move(context);
    m_rows.assign(size_t(m_vouchers.size()), std::nullopt);
    endResetModel();
}

const VoucherRow& VoucherListModel::row(int index) const
{
    std::optional<VoucherRow>& slot = m_rows.at(size_t(index));
    if (!slot) {
        const Voucher& voucher = m_vouchers.at(index);
        const bool selected = m_context.selectMode && m_context.selection.contains(voucher.id);
        // m_context.l10n must hold a value before any row is asked for. A row keeps this selection
        // and this time until the next setVouchers.
        slot = VoucherRow::build(voucher, m_context.selectMode, selected, *m_context.l10n, m_context.now);
    }
    return *slot;
}

int VoucherListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_vouchers.size());
}

QVariant VoucherListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_vouchers.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return m_vouchers.at(index.row()).formattedCode();
    case KeyRole:
        return QStringLiteral("voucher-") + m_vouchers.at(index.row()).id;
    default:
        return {};
    }
}
