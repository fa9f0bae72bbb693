#include "ui/screens/vouchers_tab/voucher_list_model.h"

namespace {

// Rows whose heights agree: the same lines, so the view's layout still holds.
bool sameShape(const VoucherRow& a, const VoucherRow& b)
{
    return a.id == b.id && a.name.has_value() == b.name.has_value() && a.detail.has_value() == b.detail.has_value()
        && a.hasChips() == b.hasChips();
}

} // namespace

void VoucherListModel::setRows(QList<VoucherRow> rows)
{
    bool same = rows.size() == m_rows.size();
    for (qsizetype i = 0; same && i < rows.size(); ++i)
        same = sameShape(rows.at(i), m_rows.at(i));
    if (!same) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    m_rows = std::move(rows);
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
}

int VoucherListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant VoucherListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const VoucherRow& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.code;
    case KeyRole:
        return row.key();
    default:
        return {};
    }
}
