/*
 * Answers the views' questions from AppState's raw fields. These cover the selected profile and
 * controller, managed, cloud-shared and reception modes, permitted voucher actions, limits on
 * requests, and visible tabs and WiFi networks. Every method is const and recomputes from the
 * fields on each call, so call order does not matter. Permissions and limits are read from the
 * proxy configuration first, then the proxy information, then a built-in default.
 */
#include "state/app_state.h"

#include <algorithm>

namespace {

// Used only when neither the configuration nor the proxy information gives a limit;
// maxVouchersPerRequest still clamps it.
constexpr qint64 defaultMaxVouchersPerRequest = 20;
// The validity cap in minutes when the proxy information gives none, which includes having no
// proxy at all.
constexpr qint64 maxValidityWithoutProxyLimit = 1'000'000;

} // namespace

QList<SavedController> AppState::allControllers() const
{
    QList<SavedController> controllers;
    // Controllers are appended in profile order and duplicates are kept.
    for (const Profile& profile : profiles)
        controllers.append(profile.controllers);
    return controllers;
}

std::optional<Profile> AppState::selectedProfile() const
{
    if (!selectedProfileId)
        return std::nullopt;
    const auto it = std::find_if(
        profiles.cbegin(), profiles.cend(), [&](const Profile& profile) { return profile.id == *selectedProfileId; });
    if (it == profiles.cend())
        return std::nullopt;
    return *it;
}

std::optional<SavedController> AppState::activeController() const
{
    const std::optional<Profile> profile = selectedProfile();
    return profile ? profile->activeController() : std::nullopt;
}

bool AppState::cloudLinked() const
{
    const std::optional<Profile> profile = selectedProfile();
    return profile && profile->cloud;
}

bool AppState::sharedCloudMode() const
{
    const std::optional<Profile> profile = selectedProfile();
    // Needs a cloud binding whose owner flag is not set; a profile without a binding is never
    // shared mode.
    return profile && profile->cloud && !profile->cloud->owner;
}

bool AppState::isManaged() const
{
    return proxyConfiguration && proxyConfiguration->profile;
}

bool AppState::receptionMode() const
{
    // Shared cloud mode alone is enough for reception, whatever the managed profile says.
    return sharedCloudMode() || (isManaged() && proxyConfiguration->profile->reception);
}

bool AppState::presetOnly() const
{
    return isManaged() && !proxyConfiguration->profile->allowCustomVouchers;
}

bool AppState::permits(const QString& scope) const
{
    // When a configuration is present it decides alone, even if the proxy information would grant
    // the scope.
    if (proxyConfiguration)
        return proxyConfiguration->scopes.contains(scope);
    if (proxyInfo)
        return proxyInfo->hasScope(scope);
    // With neither a configuration nor proxy information, every scope is granted.
    return true;
}

bool AppState::permitsReadVouchers() const
{
    return permits(QStringLiteral("vouchers:read"));
}

bool AppState::permitsCreateVouchers() const
{
    return permits(QStringLiteral("vouchers:create"));
}

bool AppState::permitsRevokeVouchers() const
{
    return permits(QStringLiteral("vouchers:revoke"));
}

bool AppState::canCreateVouchers() const
{
    return permitsCreateVouchers() && !refreshingProxyConfiguration && !proxyConfigurationError && !connecting;
}

bool AppState::canRevokeVouchers() const
{
    return permitsRevokeVouchers() && !refreshingProxyConfiguration && !proxyConfigurationError && !connecting;
}

qint64 AppState::maxVouchersPerRequest() const
{
    qint64 limit = defaultMaxVouchersPerRequest;
    if (proxyConfiguration)
        limit = proxyConfiguration->maxVouchersPerRequest;
    else if (proxyInfo && proxyInfo->maxVouchersPerRequest)
        limit = *proxyInfo->maxVouchersPerRequest;
    // The limit is clamped into the allowed range. For example, a configured 0 becomes 1 and
    // anything above maxVouchersCap becomes the cap.
    return std::clamp<qint64>(limit, 1, ProxyConfiguration::maxVouchersCap);
}

bool AppState::permitsRequest(const CreateVoucherRequest& request) const
{
    if (proxyConfiguration)
        return proxyConfiguration->allowsRequest(request);
    // Without a configuration, the count is checked against the clamped limit. For example, proxy
    // information allowing 50 rejects a request for 60.
    if (!permitsCreateVouchers() || request.count > maxVouchersPerRequest())
        return false;
    const qint64 maxMinutes
        = proxyInfo && proxyInfo->maxValidityMinutes ? *proxyInfo->maxValidityMinutes : maxValidityWithoutProxyLimit;
    return request.timeLimitMinutes <= maxMinutes;
}

bool AppState::wifiAvailable() const
{
    return wifiVisible && !proxyInfo && !proxyConfiguration && !sharedCloudMode();
}

QList<HomeTab> AppState::visibleTabs() const
{
    QList<HomeTab> tabs;
    // Without a configuration, the create and vouchers tabs show even when the proxy information
    // lacks the scope.
    if (permitsCreateVouchers() || !proxyConfiguration)
        tabs.append(HomeTab::create);
    if (permitsReadVouchers() || !proxyConfiguration)
        tabs.append(HomeTab::vouchers);
    if (wifiAvailable())
        tabs.append(HomeTab::wifi);
    // The controllers tab is hidden in reception mode, so all four tabs can be missing and the
    // list empty.
    if (!receptionMode())
        tabs.append(HomeTab::controllers);
    return tabs;
}

std::optional<HomeTab> AppState::visibleTab() const
{
    const QList<HomeTab> tabs = visibleTabs();
    // The stored tab is what the user last chose; when it is hidden now, the first visible tab
    // stands in.
    if (tabs.contains(tab))
        return tab;
    if (!tabs.isEmpty())
        return tabs.first();
    return std::nullopt;
}

QList<WifiNetwork> AppState::visibleWifiNetworks() const
{
    QList<WifiNetwork> networks;
    for (const WifiNetwork& network : wifiNetworks) {
        // Networks are hidden by exact name match against the hidden SSIDs, and the remaining ones
        // keep their order.
        if (!hiddenWifiSsids.contains(network.name))
            networks.append(network);
    }
    return networks;
}
