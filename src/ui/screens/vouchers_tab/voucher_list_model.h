#pragma once

#include "l10n/app_localizations.h"
#include "models/voucher.h"
#include "ui/screens/vouchers_tab/voucher_row.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QSet>

#include <optional>
#include <vector>

// What every row of one rebuild is worked out with.
struct VoucherRowContext {
    bool selectMode = false;
    QSet<QString> selection;
    std::optional<AppLocalizations> l10n;
    QDateTime now;
};

// The rows of the voucher list, one per visible voucher. A row is worked out from the voucher and
// the rebuild's context the first time the view asks for it (the view lays out and paints only
// what it shows), and kept until the next rebuild.
class VoucherListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The row's key, "voucher-" + id, for finders and drivers.
    static constexpr int KeyRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    // `unchanged` says the vouchers themselves are those of the last call (the same listing):
    // then the same vouchers in the same order are only repainted, so the view keeps its layout
    // and scroll position. Anything else resets the model.
    void setVouchers(QList<Voucher> vouchers, VoucherRowContext context, bool unchanged);
    const Voucher& voucher(int index) const { return m_vouchers.at(index); }
    const VoucherRow& row(int index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<Voucher> m_vouchers;
    VoucherRowContext m_context;
    mutable std::vector<std::optional<VoucherRow>> m_rows;
};
