#pragma once

#include "models/voucher.h"
#include "ui/screens/vouchers_tab/voucher_filter.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

struct AppState;

// What the vouchers tab keeps of its own while it is shown; everything else is the application
// state. Discarded with the tab, so a new tab starts afresh.
struct VouchersTabState {
    bool selectMode = false;
    QSet<QString> selection; // voucher ids
    QString searchText;
    VoucherFilter filter = VoucherFilter::all;

    // Run on every rebuild before anything is drawn: without the revoke permission there is no
    // select mode and no selection, and ids of vouchers that left the list leave the selection.
    void applyBuildRules(const AppState& state);
    void exitSelect();
    void toggle(const QString& id);
    // Adds the ids; what is selected already stays.
    void add(const QList<Voucher>& vouchers);
};

namespace vouchers_tab {

// Searching and filtering start from six vouchers on.
bool searchable(const QList<Voucher>& all);
// The vouchers the list shows, in the list's order: all of them while the list is not searchable,
// else those matching the raw search text and the filter at `now`.
QList<Voucher> visibleVouchers(
    const QList<Voucher>& all, const QString& searchText, VoucherFilter filter, const QDateTime& now);
// The vouchers whose ids are selected, in the list's order.
QList<Voucher> selectedVouchers(const QList<Voucher>& all, const QSet<QString>& selection);
QList<Voucher> expiredVouchers(const QList<Voucher>& vouchers, const QDateTime& now);

} // namespace vouchers_tab
