#pragma once

#include "ui/screens/vouchers_tab/voucher_row.h"

#include <QAbstractListModel>
#include <QList>

// The rows of the voucher list, one per visible voucher, as the last rebuild worked them out.
class VoucherListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The row's key, "voucher-" + id, for finders and drivers.
    static constexpr int KeyRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    // A list of the same vouchers in the same order is only repainted, so the view keeps its
    // scroll position and layout; any other list resets the model.
    void setRows(QList<VoucherRow> rows);
    const VoucherRow& row(int index) const { return m_rows.at(index); }
    const QList<VoucherRow>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<VoucherRow> m_rows;
};
