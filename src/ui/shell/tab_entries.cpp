/*
 * Maps each tab to a fixed key name, an icon name and a localized label, and builds the desktop
 * tab list from the app state.
 */
#include "ui/shell/tab_entries.h"

#include "state/app_state.h"

namespace tab_entries {

QString name(HomeTab tab)
{
    switch (tab) {
    case HomeTab::create:
        return QStringLiteral("create");
    case HomeTab::vouchers:
        return QStringLiteral("vouchers");
    case HomeTab::wifi:
        return QStringLiteral("wifi");
    case HomeTab::controllers:
        return QStringLiteral("controllers");
    }
    // Reached only by a value outside the four enumerators; the result is then an empty string.
    return {};
}

QString icon(HomeTab tab)
{
    switch (tab) {
    case HomeTab::create:
        return QStringLiteral("ticket");
    case HomeTab::vouchers:
        return QStringLiteral("receipt");
    case HomeTab::wifi:
        return QStringLiteral("wifi");
    case HomeTab::controllers:
        return QStringLiteral("folders");
    }
    return {};
}

QString label(HomeTab tab, const AppLocalizations& l10n)
{
    switch (tab) {
    case HomeTab::create:
        return l10n.tabCreate();
    case HomeTab::vouchers:
        return l10n.tabVouchers();
    case HomeTab::wifi:
        return l10n.tabWifi();
    case HomeTab::controllers:
        return l10n.tabControllers();
    }
    return {};
}

QList<Entry> desktop(const AppState& state, const AppLocalizations& l10n)
{
    const QList<HomeTab> visible = state.visibleTabs();
    QList<HomeTab> tabs;
    // The order is fixed here whatever order visibleTabs returns. For example, with vouchers
    // hidden and no WiFi, the list is create, then controllers.
    if (visible.contains(HomeTab::create))
        tabs.append(HomeTab::create);
    if (visible.contains(HomeTab::vouchers))
        tabs.append(HomeTab::vouchers);
    if (state.wifiAvailable())
        tabs.append(HomeTab::wifi);
    // Controllers is appended unconditionally, so the list always has at least one entry.
    tabs.append(HomeTab::controllers);
    QList<Entry> entries;
    for (HomeTab tab : tabs)
        entries.append({ tab, icon(tab), label(tab, l10n) });
    return entries;
}

} // namespace tab_entries
