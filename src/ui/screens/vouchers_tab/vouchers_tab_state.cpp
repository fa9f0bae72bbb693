/*
 * Keeps the vouchers tab's own view rules. applyBuildRules trims the selection against the
 * application state on each rebuild, and a few small edits cover select mode. Free functions work
 * out what the list shows, what is selected and what has expired. Each of those returns its input
 * or a subset of it in the input's order, so the tab can hand the results straight to the list.
 */
#include "ui/screens/vouchers_tab/vouchers_tab_state.h"

#include "state/app_state.h"

void VouchersTabState::applyBuildRules(const AppState& state)
{
    if (!state.permitsRevokeVouchers()) {
        selectMode = false;
        selection.clear();
        return;
    }
    if (selection.isEmpty())
        return;
    // Selected ids are intersected with the ids of all loaded vouchers, so a selection {a, z} over
    // vouchers a and b becomes {a}. The early return above skips building this set when nothing is
    // selected.
    QSet<QString> listed;
    listed.reserve(state.allVouchers.size());
    for (const Voucher& voucher : state.allVouchers)
        listed.insert(voucher.id);
    selection.intersect(listed);
}

void VouchersTabState::exitSelect()
{
    selectMode = false;
    selection.clear();
}

void VouchersTabState::toggle(const QString& id)
{
    // QSet::remove reports whether the id was there, so one lookup unselects a selected id or,
    // when it returns false, selects it.
    if (!selection.remove(id))
        selection.insert(id);
}

void VouchersTabState::add(const QList<Voucher>& vouchers)
{
    for (const Voucher& voucher : vouchers)
        selection.insert(voucher.id);
}

namespace vouchers_tab {

bool searchable(const QList<Voucher>& all)
{
    // Five vouchers is not searchable; six is.
    return all.size() > 5;
}

QList<Voucher> visibleVouchers(
    const QList<Voucher>& all, const QString& searchText, VoucherFilter filter, const QDateTime& now)
{
    if (!searchable(all))
        return all;
    if (searchText.trimmed().isEmpty() && filter == VoucherFilter::all)
        return all;
    QList<Voucher> visible;
    visible.reserve(all.size());
    for (const Voucher& voucher : all) {
        if (filter != VoucherFilter::all && voucher.isExpired(now) != (filter == VoucherFilter::expired))
            continue;
        if (voucher.matchesQuery(searchText))
            visible.append(voucher);
    }
    return visible;
}

QList<Voucher> selectedVouchers(const QList<Voucher>& all, const QSet<QString>& selection)
{
    QList<Voucher> selected;
    if (selection.isEmpty())
        return selected;
    for (const Voucher& voucher : all) {
        if (selection.contains(voucher.id))
            selected.append(voucher);
    }
    return selected;
}

QList<Voucher> expiredVouchers(const QList<Voucher>& vouchers, const QDateTime& now)
{
    QList<Voucher> expired;
    for (const Voucher& voucher : vouchers) {
        if (voucher.isExpired(now))
            expired.append(voucher);
    }
    return expired;
}

} // namespace vouchers_tab
