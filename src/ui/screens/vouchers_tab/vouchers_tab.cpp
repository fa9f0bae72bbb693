/*
 * Ties the vouchers tab together. It owns the header, the select bar, the search row and the list,
 * and keeps the tab's own search text, filter, select mode and selection in m_state. sync rebuilds
 * every child from the controller's AppState and m_state. It runs on each watched state change and
 * after each user action that changes m_state, so the children never update themselves. Loading,
 * revoking and dialogs run as spawned coroutines, and those that touch the tab after an await
 * check a QPointer first. The clock and the two sheets come from seams, which withDefaults fills
 * in.
 */
#include "ui/screens/vouchers_tab/vouchers_tab.h"

#include "async/spawn.h"
#include "state/app_controller.h"
#include "ui/screens/vouchers_tab/revoke_confirm.h"
#include "ui/screens/vouchers_tab/voucher_list_model.h"
#include "ui/screens/vouchers_tab/voucher_list_view.h"
#include "ui/screens/vouchers_tab/voucher_search_row.h"
#include "ui/screens/vouchers_tab/voucher_select_bar.h"
#include "ui/screens/vouchers_tab/vouchers_header.h"
#include "ui/voucher_csv/voucher_csv.h"
#include "ui/voucher_print_actions/voucher_print_actions.h"
#include "ui/voucher_sheet/voucher_sheet.h"
#include "ui/widgets/run_guarded.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/ui_context.h"

#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Each seam left empty gets the system clock, the voucher sheet or the print sheet.
VouchersTabSeams withDefaults(VouchersTabSeams seams)
{
    if (!seams.clock)
        seams.clock = [] { return QDateTime::currentDateTime(); };
    if (!seams.openVoucher)
        seams.openVoucher = showVoucherSheet;
    if (!seams.openPrint)
        seams.openPrint = showVoucherPrintSheet;
    return seams;
}

// The single revoke answers whether it deleted; nobody here needs to know.
QCoro::Task<void> revokeOne(std::shared_ptr<AppController> app, Voucher voucher)
{
    co_await app->revokeVoucher(std::move(voucher));
}

} // namespace

VouchersTab::VouchersTab(UiContext& context, QWidget* parent)
    : VouchersTab(context, VouchersTabSeams(), parent)
{
}

VouchersTab::VouchersTab(UiContext& context, VouchersTabSeams seams, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_seams(withDefaults(std::move(seams)))
{
    setObjectName(QStringLiteral("vouchers-tab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 0);
    column->setSpacing(12);
    m_header = new VouchersHeader(this);
    m_selectBar = new VoucherSelectBar(this);
    m_searchRow = new VoucherSearchRow(this);
    m_list = new VoucherListView(this);
    column->addWidget(m_header);
    column->addWidget(m_selectBar);
    column->addWidget(m_searchRow);
    column->addWidget(m_list, 1);

    connect(m_header, &VouchersHeader::selectModeRequested, this, [this] {
        m_state.selectMode = true;
        sync();
    });
    connect(m_header, &VouchersHeader::revokeAllRequested, this,
        [this] { spawn(confirmRevokeAll(), "revoking all vouchers"); });
    connect(m_header, &VouchersHeader::printRequested, this, [this] {
        spawn(m_seams.openPrint(this, m_visible, m_context.controller().state().visibleWifiNetworks()),
            "the print wizard");
    });
    connect(m_header, &VouchersHeader::exportRequested, this, &VouchersTab::exportVisible);
    connect(m_header, &VouchersHeader::refreshRequested, this,
        [app = m_context.controllerPointer()] { spawn(app->loadVouchers(), "reloading the vouchers"); });

    connect(m_selectBar, &VoucherSelectBar::cancelRequested, this, [this] {
        m_state.exitSelect();
        sync();
    });
    connect(m_selectBar, &VoucherSelectBar::revokeRequested, this,
        [this] { spawn(confirmBulkRevoke(), "revoking the selected vouchers"); });
    connect(m_selectBar, &VoucherSelectBar::selectAllRequested, this, [this] {
        m_state.add(m_visible);
        sync();
    });
    connect(m_selectBar, &VoucherSelectBar::selectExpiredRequested, this, [this] {
        // Adds only the visible vouchers that are expired at a fresh reading of the clock.
        m_state.add(vouchers_tab::expiredVouchers(m_visible, m_seams.clock()));
        sync();
    });
    connect(m_selectBar, &VoucherSelectBar::selectNoneRequested, this, [this] {
        m_state.selection.clear();
        sync();
    });

    connect(m_searchRow, &VoucherSearchRow::searchEdited, this, [this](const QString& text) {
        m_state.searchText = text;
        sync();
        // New matches start at the top; a rebuild over the same query keeps the position.
        m_list->scrollToTop();
    });
    connect(m_searchRow, &VoucherSearchRow::filterChosen, this, [this](VoucherFilter filter) {
        // Choosing the current filter again does nothing, so it also does not scroll to the top.
        if (filter == m_state.filter)
            return;
        m_state.filter = filter;
        sync();
        m_list->scrollToTop();
    });

    connect(m_list, &VoucherListView::rowChosen, this, &VouchersTab::rowTapped);
    connect(m_list, &VoucherListView::pulled, this, [this] { spawn(pullRefresh(), "reloading the vouchers"); });

    watchState(this, m_context, [this] { sync(); });
    sync();
}

// Carries over another tab's state and scroll offset. The offset waits in m_keptScroll until the
// first show, when the rows can be laid out at this tab's size.
void VouchersTab::takeOver(const VouchersTab& previous)
{
    m_state = previous.m_state;
    m_keptScroll = previous.m_list->verticalScrollBar()->value();
    sync();
}

void VouchersTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show restores the scroll or starts loading; later shows just show the tab.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // A tab that took over a scroll offset restores it and starts no load of its own.
    if (m_keptScroll) {
        // Once the rows are laid out at the new size: the same offset shows the same rows.
        QTimer::singleShot(0, this, [this] {
            m_list->doItemsLayout();
            m_list->verticalScrollBar()->setValue(*m_keptScroll);
            m_keptScroll.reset();
        });
        return;
    }
    // After the first frame; the timer is this tab's, so it never fires once the tab is gone.
    QTimer::singleShot(0, this, [app = m_context.controllerPointer()] {
        spawn(app->loadVouchers(), "loading the vouchers tab");
        spawn(app->loadWifiNetworks(), "loading WiFi networks for the vouchers tab");
    });
}

void VouchersTab::sync()
{
    const AppState& state = m_context.controller().state();
    const AppLocalizations l10n = m_context.l10n();
    m_state.applyBuildRules(state);
    // One moment for the whole rebuild: the filter, the counts and the rows agree.
    const QDateTime now = m_seams.clock();
    const QList<Voucher>& all = state.allVouchers;
    m_visible = vouchers_tab::visibleVouchers(all, m_state.searchText, m_state.filter, now);
    const bool canRevoke = state.canRevokeVouchers();

    m_header->setVisible(!m_state.selectMode);
    m_selectBar->setVisible(m_state.selectMode);
    if (m_state.selectMode) {
        m_selectBar->sync({ m_state.selection.size(), m_visible.size(),
                              vouchers_tab::expiredVouchers(m_visible, now).size(), canRevoke },
            l10n);
    } else {
        m_header->sync({ all.size(), m_visible.size(), canRevoke, state.loadingVouchers }, l10n);
    }

    const bool searchable = vouchers_tab::searchable(all);
    m_searchRow->setVisible(searchable);
    if (searchable)
        m_searchRow->sync(m_state.searchText, m_state.filter, l10n);

    // The same listing as at the last rebuild: the rows keep their layout and scroll position.
    const bool unchanged = all.constData() == m_listed.constData() && all.size() == m_listed.size();
    m_listed = all;
    VoucherListModel* model = m_list->voucherModel();
    // The spinner only shows while nothing has been loaded; a reload over existing vouchers keeps
    // the rows on screen.
    if (state.loadingVouchers && all.isEmpty()) {
        model->setVouchers({}, {}, false);
        m_list->setContent(VoucherListView::Content::loading, QString());
        return;
    }
    // With no visible vouchers the list is emptied, and the empty state tells apart having no
    // vouchers at all from having none that match.
    if (m_visible.isEmpty()) {
        model->setVouchers({}, {}, false);
        if (all.isEmpty())
            m_list->setContent(VoucherListView::Content::noVouchers, l10n.vouchersEmpty());
        else
            m_list->setContent(VoucherListView::Content::noMatches, l10n.vouchersNoMatches());
        return;
    }
    model->setVouchers(m_visible, { m_state.selectMode, m_state.selection, l10n, now }, unchanged);
    m_list->setContent(VoucherListView::Content::rows, QString());
}

void VouchersTab::rowTapped(int row)
{
    // A row index that no longer fits the visible list is ignored.
    if (row < 0 || row >= m_visible.size())
        return;
    const Voucher voucher = m_visible.at(row);
    // In select mode a tap only toggles the voucher's selection; no dialog opens.
    if (m_state.selectMode) {
        m_state.toggle(voucher.id);
        sync();
        return;
    }
    // Without the revoke permission the action stays empty when handed to the voucher dialog.
    std::function<void()> revoke;
    if (m_context.controller().state().canRevokeVouchers()) {
        // The dialog may outlive the tab (a re-lock or a state change hides it): then the action
        // does nothing.
        revoke = [tab = QPointer<VouchersTab>(this), voucher] {
            if (tab)
                spawn(tab->confirmRevoke(voucher), "revoking a voucher");
        };
    }
    spawn(m_seams.openVoucher(this, voucher, std::move(revoke)), "the voucher dialog");
}

void VouchersTab::exportVisible()
{
    // Exports only the visible vouchers, the ones the search and filter leave, and passes the
    // clock seam to the export.
    spawn(runGuarded(this, exportVouchersCsv(this, m_visible, m_seams.clock), "voucher CSV export"),
        "the voucher CSV export");
}

QCoro::Task<void> VouchersTab::confirmRevoke(Voucher voucher)
{
    // The confirmation dialog is awaited, so the tab may be gone afterwards; self tells whether it
    // still exists.
    const QPointer<VouchersTab> self(this);
    const AppLocalizations l10n = m_context.l10n();
    // Taken before the await, so the revoke no longer needs the tab once it is confirmed.
    const std::shared_ptr<AppController> app = m_context.controllerPointer();
    const bool confirmed
        = co_await confirmRevoking(this, l10n.revokeOneTitle(), l10n.revokeOneBody(voucher.formattedCode()));
    if (!confirmed || !self)
        co_return;
    // Spawned on its own, so this task ends without waiting for the revoke to finish.
    spawn(revokeOne(app, std::move(voucher)), "revoking a voucher");
}

QCoro::Task<void> VouchersTab::confirmRevokeAll()
{
    const QPointer<VouchersTab> self(this);
    // Taken now: every voucher of the site, also those the search or the filter hides.
    const QList<Voucher> vouchers = m_context.controller().state().allVouchers;
    if (vouchers.isEmpty())
        co_return;
    const AppLocalizations l10n = m_context.l10n();
    const std::shared_ptr<AppController> app = m_context.controllerPointer();
    const bool confirmed = co_await confirmRevoking(this, l10n.revokeAllTitle(vouchers.size()), l10n.revokeAllBody());
    if (!confirmed || !self)
        co_return;
    // Revokes the list taken before the dialog opened, even if the vouchers changed while it was
    // open.
    co_await app->revokeVouchers(vouchers);
}

QCoro::Task<void> VouchersTab::confirmBulkRevoke()
{
    const QPointer<VouchersTab> self(this);
    // Takes the selected vouchers from all vouchers, not just the visible ones, so a selection
    // hidden by the search is still revoked.
    const QList<Voucher> vouchers
        = vouchers_tab::selectedVouchers(m_context.controller().state().allVouchers, m_state.selection);
    if (vouchers.isEmpty())
        co_return;
    const AppLocalizations l10n = m_context.l10n();
    const std::shared_ptr<AppController> app = m_context.controllerPointer();
    const bool confirmed = co_await confirmRevoking(this, l10n.revokeManyTitle(vouchers.size()), l10n.revokeManyBody());
    if (!confirmed || !self)
        co_return;
    co_await app->revokeVouchers(vouchers);
    // The tab may be gone after the revoke; only if it remains does it leave select mode and
    // rebuild.
    if (!self)
        co_return;
    m_state.exitSelect();
    sync();
}

QCoro::Task<void> VouchersTab::pullRefresh()
{
    // A pull while a pulled reload is still running is ignored.
    if (m_pulling)
        co_return;
    const QPointer<VouchersTab> self(this);
    const std::shared_ptr<AppController> app = m_context.controllerPointer();
    m_pulling = true;
    m_list->setRefreshing(true);
    co_await app->loadVouchers();
    // The busy bar is cleared only if the tab still exists after the reload.
    if (!self)
        co_return;
    m_pulling = false;
    m_list->setRefreshing(false);
}
