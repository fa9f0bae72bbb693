/*
 * Rules shared by a connect and a proxy configuration refresh. grantedSites builds the site list
 * from the configuration alone, allowedSites filters candidate sites through it, and shownTab
 * picks the tab to show in a given state.
 */
#include "state/connection_rules.h"

#include "state/app_state.h"

#include <QStringList>

QList<Site> grantedSites(const ProxyConfiguration& configuration)
{
    QStringList ids;
    for (const QString& grant : configuration.sites) {
        // Example: grants ["*", "a", "a", "b"] with default site "c" give a, b, c, in that order;
        // a default already granted is not added twice.
        if (grant != QLatin1String("*") && !ids.contains(grant))
            ids.append(grant);
    }
    if (configuration.profile && configuration.profile->defaultSite
        && !ids.contains(*configuration.profile->defaultSite))
        ids.append(*configuration.profile->defaultSite);
    QList<Site> sites;
    for (const QString& id : std::as_const(ids))
        sites.append(Site { id, id });
    return sites;
}

QList<Site> allowedSites(const ProxyConfiguration& configuration, const QList<Site>& candidates)
{
    QList<Site> allowed;
    for (const Site& site : candidates) {
        if (configuration.allowsSite(site.id))
            allowed.append(site);
    }
    return allowed;
}

HomeTab shownTab(const AppState& state, HomeTab wanted)
{
    const QList<HomeTab> visible = state.visibleTabs();
    if (visible.contains(wanted))
        return wanted;
    // When no tab is visible, create is returned even though it is not shown.
    return visible.isEmpty() ? HomeTab::create : visible.first();
}
