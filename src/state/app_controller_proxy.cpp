// The voucher proxy's configuration refresh: its administrator may change grants, scopes, limits
// and the managed profile at any time, and the state follows.

#include "state/app_controller.h"

#include "api/certificate_pin.h"
#include "api/unifi_error.h"
#include "async/spawn.h"
#include "state/connection_rules.h"

#include <chrono>

namespace {

// The delay handed to the timer factory each time a refresh is scheduled.
constexpr std::chrono::seconds refreshPeriod { 30 };

std::optional<QString> defaultSiteOf(const ProxyConfiguration& configuration)
{
    // Yields nothing both when there is no managed profile and when the profile names no default
    // site, so callers treat the two cases alike.
    return configuration.profile ? configuration.profile->defaultSite : std::nullopt;
}

std::optional<QString> idOf(const std::optional<Site>& site)
{
    // Selections are compared by id only, so two Site values with the same id count as the same
    // selection even if other fields differ.
    return site ? std::optional<QString>(site->id) : std::nullopt;
}

bool containsSite(const QList<Site>& sites, const QString& id)
{
    // Linear search by id; an empty list gives false.
    for (const Site& site : sites) {
        if (site.id == id)
            return true;
    }
    return false;
}

// A new managed default site wins over the user's pick; otherwise the pick stays while allowed.
std::optional<Site> selectionAfter(const ProxyConfiguration& previous, const ProxyConfiguration& next,
    const QList<Site>& allowed, const std::optional<Site>& current)
{
    const std::optional<QString> newDefault = defaultSiteOf(next);
    std::optional<QString> wanted = newDefault;
    // Example: previous default A, next default B, user picked C: the defaults differ, so B is
    // wanted. If both defaults are empty and C was picked, C is wanted. With equal defaults and no
    // current pick, the new default stays wanted.
    if (newDefault == defaultSiteOf(previous) && current)
        wanted = current->id;
    if (wanted) {
        for (const Site& site : allowed) {
            if (site.id == *wanted)
                return site;
        }
    }
    // Reached when nothing was wanted or the wanted site is not allowed: a lone allowed site is
    // chosen; with zero or several there is no selection.
    if (allowed.size() == 1)
        return allowed.first();
    return std::nullopt;
}

} // namespace

void AppController::scheduleProxyRefresh()
{
    // Dropping the earlier timer first means repeated calls leave at most one pending refresh.
    cancelRefreshTimer();
    // Without a configuration or a client nothing is scheduled, and the earlier timer is already
    // gone.
    if (!m_state.proxyConfiguration || !m_client)
        return;
    // The callback holds only a weak pointer, so a pending timer does not keep the controller
    // alive; if the controller is gone when it fires, nothing happens.
    std::weak_ptr<AppController> weak = weak_from_this();
    m_refreshTimer = m_deps.timers(refreshPeriod, [weak] {
        if (const auto self = weak.lock())
            spawn(self->refreshProxyConfiguration(), "refreshing the proxy configuration");
    });
}

QCoro::Task<void> AppController::refreshProxyConfiguration()
{
    auto self = shared_from_this();
    // m_refreshEpoch equal to m_epoch means a refresh for this connection is already running, so
    // timers and 403 replies do not start a second one.
    if (!m_client || !m_state.proxyConfiguration || m_state.connecting || m_refreshEpoch == m_epoch)
        co_return;
    const std::shared_ptr<UnifiClient> client = m_client;
    const qint64 epoch = m_epoch;
    // Snapshot of the configuration before the fetch, used for the revision comparison and to
    // detect a changed managed default.
    const ProxyConfiguration previous = *m_state.proxyConfiguration;
    m_refreshEpoch = epoch;
    update([](AppState& s) { s.refreshingProxyConfiguration = true; });

    bool reload = false;
    std::exception_ptr failure;
    try {
        const std::optional<ProxyConfiguration> fetched = co_await client->proxyConfiguration();
        // A missing configuration takes the same error path as a failed request.
        if (!fetched) {
            throw UnifiException(QStringLiteral("Proxy configuration disappeared"), UnifiErrorCode::proxyConfiguration);
        }
        const ProxyConfiguration next = *fetched;
        // The connection may change while the request is pending; stale results are dropped, but
        // the epoch marker is still released below.
        if (!staleOperation(epoch, client)) {
            QList<Site> candidates;
            // With sites:read, the controller's full site list is fetched; otherwise only the
            // sites granted in the configuration are candidates.
            if (next.scopes.contains(QStringLiteral("sites:read")))
                candidates = co_await client->listSites();
            else
                candidates = grantedSites(next);
            if (!staleOperation(epoch, client)) {
                const QList<Site> allowed = allowedSites(next, candidates);
                const std::optional<Site> selection = selectionAfter(previous, next, allowed, m_state.selectedSite);
                // A managed default outside the allowed sites fails the whole refresh, so the old
                // state stays and the error is recorded.
                if (const std::optional<QString> newDefault = defaultSiteOf(next);
                    newDefault && !containsSite(allowed, *newDefault)) {
                    throw UnifiException(
                        QStringLiteral("The configured site is unavailable"), UnifiErrorCode::proxyConfiguration);
                }
                // A new revision or a different selected site discards the created and listed
                // vouchers, since they belong to an older policy or another site.
                const bool changed
                    = next.revision != previous.revision || idOf(selection) != idOf(m_state.selectedSite);
                const bool readable = next.scopes.contains(QStringLiteral("vouchers:read"));
                update([&](AppState& s) {
                    s.proxyConfiguration = next;
                    s.proxyConfigurationError = nullptr;
                    s.sites = allowed;
                    s.selectedSite = selection;
                    if (changed) {
                        s.created.clear();
                        s.allVouchers.clear();
                        s.loadingVouchers = false;
                    } else if (!readable) {
                        s.allVouchers.clear();
                        s.loadingVouchers = false;
                    }
                    // The tab is recomputed from the new scopes, so a tab they no longer permit is
                    // left.
                    s.tab = shownTab(s, s.tab);
                    s.refreshingProxyConfiguration = false;
                });
                // m_state.tab is read after the update, so it is the tab shownTab chose; vouchers
                // reload only when that tab is shown.
                reload = changed && m_state.tab == HomeTab::vouchers;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }

    // The marker is cleared only if no newer refresh has taken it over.
    if (m_refreshEpoch == epoch)
        m_refreshEpoch.reset();
    if (staleOperation(epoch, client))
        co_return;
    if (!failure) {
        if (reload)
            spawn(loadVouchers(), "loading vouchers");
        co_return;
    }

    try {
        // The exception is rethrown so that it can be dispatched on its type.
        std::rethrow_exception(failure);
    } catch (const UnifiCertificateException& e) {
        // A certificate mismatch disconnects and raises the warning that trustNewCertificate
        // answers.
        auto warning = std::make_shared<CertificateWarning>(
            CertificateWarning { e.host(), e.pinnedFingerprint(), e.presentedFingerprint() });
        disconnect();
        update([&](AppState& s) { s.certificateWarning = warning; });
        co_return;
    } catch (const UnifiException& e) {
        // Rejected credentials end the connection with an app-level error rather than a
        // configuration error.
        if (e.statusCode() == 401 || e.statusCode() == 403) {
            disconnect();
            const auto error = std::make_shared<AppError>(msg(failure));
            update([&](AppState& s) { s.error = error; });
            co_return;
        }
    } catch (...) {
    }
    // The old configuration, sites and lists stay; creating and revoking wait for a later refresh.
    const auto error = std::make_shared<AppError>(msg(failure));
    update([&](AppState& s) {
        s.proxyConfigurationError = error;
        s.refreshingProxyConfiguration = false;
    });
}
