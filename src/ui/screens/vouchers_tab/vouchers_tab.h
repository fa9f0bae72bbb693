#pragma once

#include "models/voucher.h"
#include "models/wifi_network.h"
#include "ui/screens/vouchers_tab/vouchers_tab_state.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class UiContext;
class VoucherListView;
class VoucherSearchRow;
class VoucherSelectBar;
class VouchersHeader;

// What the tab opens and reads beyond the controller; tests put recorders in their place.
struct VouchersTabSeams {
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    std::function<QCoro::Task<void>(QWidget*, Voucher, std::function<void()>)> openVoucher;
    std::function<QCoro::Task<void>(QWidget*, QList<Voucher>, QList<WifiNetwork>)> openPrint;
};

// The home tab "vouchers": every voucher of the selected site, searchable and filterable from
// six on, with selecting and revoking, printing, exporting and reloading. The list is painted
// rows in one view, so ten thousand vouchers cost no more widgets than ten. The tab keeps only
// its view state; it is rebuilt on every state change, and the home shell builds it anew each
// time the tab is chosen, which starts that view state afresh.
class VouchersTab : public QWidget {
    Q_OBJECT
public:
    explicit VouchersTab(UiContext& context, QWidget* parent = nullptr);
    VouchersTab(UiContext& context, VouchersTabSeams seams, QWidget* parent = nullptr);

    const VouchersTabState& viewState() const { return m_state; }
    // Carries on from the tab this one replaces in the other layout: its view state and scroll
    // position, and the vouchers it has loaded already, so it does not load them again. Called
    // before the tab is shown.
    void takeOver(const VouchersTab& previous);
    // The vouchers of the last rebuild's list, in its order.
    const QList<Voucher>& visible() const { return m_visible; }

    // The revoke flows; each asks first and does nothing for an empty list. The returned tasks
    // never fail.
    QCoro::Task<void> confirmRevoke(Voucher voucher);
    QCoro::Task<void> confirmRevokeAll();
    QCoro::Task<void> confirmBulkRevoke();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sync();
    void rowTapped(int row);
    void exportVisible();
    QCoro::Task<void> pullRefresh();

    UiContext& m_context;
    VouchersTabSeams m_seams;
    VouchersTabState m_state;
    QList<Voucher> m_visible;
    // The listing of the last rebuild, to tell a new listing from the same one.
    QList<Voucher> m_listed;
    VouchersHeader* m_header;
    VoucherSelectBar* m_selectBar;
    VoucherSearchRow* m_searchRow;
    VoucherListView* m_list;
    bool m_shownOnce = false;
    std::optional<int> m_keptScroll;
    bool m_pulling = false;
};
