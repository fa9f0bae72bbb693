#pragma once

#include "models/proxy_configuration.h"
#include "models/site.h"
#include "state/app_navigation.h"

#include <QList>

struct AppState;

// Rules that a connect and a proxy configuration refresh share.

// A configuration that does not let the client read the sites names them itself: its grants
// (without the wildcard) and the managed profile's default site, each site named by its id.
QList<Site> grantedSites(const ProxyConfiguration& configuration);
// The sites the configuration allows, in their order.
QList<Site> allowedSites(const ProxyConfiguration& configuration, const QList<Site>& candidates);
// The wanted tab when the state shows it, else the first visible one, else create.
HomeTab shownTab(const AppState& state, HomeTab wanted);
