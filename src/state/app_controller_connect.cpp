// The connection lifecycle: connecting to a controller or voucher proxy, saving the profile it
// belongs to, disconnecting, and the site and tab choice of the connection.

#include "state/app_controller.h"

#include "api/controller_url.h"
#include "async/spawn.h"
#include "cloud/cloud_vault.h"
#include "state/connection_rules.h"
#include "storage/profile_store.h"

#include <QSet>

namespace {

// Maps an empty string to nullopt and passes every other value through unchanged, nullopt
// included, so a blank username or password is saved as absent rather than as an empty string.
std::optional<QString> nonEmpty(std::optional<QString> text)
{
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

// Writes the profile before selecting its id, so the selected id always names a profile the store
// has just been given; a throw from upsert skips the selection.
QCoro::Task<void> saveAndSelect(std::shared_ptr<ProfileStore> store, Profile profile)
{
    co_await store->upsert(profile);
    co_await store->setSelectedId(profile.id);
}

// Wraps the single selection write in a task of the shape that persist takes.
QCoro::Task<void> selectStored(std::shared_ptr<ProfileStore> store, QString profileId)
{
    co_await store->setSelectedId(profileId);
}

} // namespace

QCoro::Task<void> AppController::connect(
    QString host, QString apiKey, bool viaProxy, QString name, std::optional<QString> id, ConnectOptions options)
{
    // Holding a shared pointer to the controller keeps it alive across every wait below.
    auto self = shared_from_this();
    // A second connect while one is in flight returns at once and leaves the state as it is.
    if (m_state.connecting)
        co_return;
    // Each connect takes a fresh epoch; disconnect also advances m_epoch, so staleConnect(epoch)
    // is true once a newer connect or a disconnect has overtaken this one.
    const qint64 epoch = ++m_epoch;
    cancelRefreshTimer();
    // Both the error and the certificate warning are cleared, so the failure path below can set
    // just the one that applies.
    update([](AppState& s) {
        s.connecting = true;
        s.creating = false;
        s.loadingVouchers = false;
        s.error = nullptr;
        s.certificateWarning = nullptr;
    });

    std::shared_ptr<UnifiClient> client;
    std::optional<ProxyInfo> info;
    std::optional<ProxyConfiguration> configuration;
    QList<Site> sites;
    std::optional<Site> selectedSite;
    Profile saved;
    // Everything up to the save is one failure path, including failures the client factory or a
    // store throws before their first wait: a connect always ends with `connecting` false.
    try {
        // The pin starts from the fingerprint passed in and is read again when saving, to record
        // what the server actually presented.
        auto pin = std::make_shared<CertificatePin>(options.pinnedFingerprint);
        client = m_deps.clientFactory(host, apiKey, pin);
        // The proxy probe always runs; the configuration is fetched when the server identified as
        // a proxy or the caller asked for one. Example: viaProxy true, and both the probe and the
        // configuration return nothing, gives a proxyConfiguration failure.
        info = co_await client->probeProxy();
        if (info || viaProxy)
            configuration = co_await client->proxyConfiguration();
        if (viaProxy && !info && !configuration) {
            throw UnifiException(
                QStringLiteral("The server did not identify as a voucher proxy"), UnifiErrorCode::proxyConfiguration);
        }

        // A configuration without the sites:read scope supplies the granted sites itself and the
        // controller is not asked; otherwise the key is verified and the sites are listed.
        if (configuration && !configuration->scopes.contains(QStringLiteral("sites:read"))) {
            sites = grantedSites(*configuration);
        } else {
            co_await client->verify();
            sites = co_await client->listSites();
        }
        // Even listed sites are narrowed to those the configuration allows.
        if (configuration)
            sites = allowedSites(*configuration, sites);

        const std::optional<QString> defaultSite
            = configuration && configuration->profile ? configuration->profile->defaultSite : std::nullopt;
        // A configured default site must be among the sites or the connect fails; without one, a
        // single site is chosen automatically, and with two or more none is selected.
        if (defaultSite) {
            for (const Site& site : std::as_const(sites)) {
                if (site.id == *defaultSite) {
                    selectedSite = site;
                    break;
                }
            }
            if (!selectedSite) {
                throw UnifiException(
                    QStringLiteral("The configured site is unavailable"), UnifiErrorCode::proxyConfiguration);
            }
        } else if (sites.size() == 1) {
            selectedSite = sites.first();
        }

        // A connect overtaken before saving closes its own client and writes nothing.
        if (staleConnect(epoch)) {
            closeClient(client);
            co_return;
        }

        const QList<Profile> profiles = m_state.profiles;
        const QDateTime now = m_deps.now();
        SavedController controller;
        // An id passed in keeps the saved controller's identity; otherwise the id is derived from
        // the host.
        controller.id = id ? *id : controllerIdFor(host);
        const QString trimmedName = name.trimmed();
        // Example: a name of "  " trims to empty, so the controller is named after its host.
        controller.name = trimmedName.isEmpty() ? host : trimmedName;
        controller.host = host;
        controller.apiKey = apiKey;
        controller.username
            = nonEmpty(options.username ? std::optional<QString>(options.username->trimmed()) : std::nullopt);
        controller.password = nonEmpty(options.password);
        controller.rememberAdminPassword = options.rememberAdminPassword;
        // The pin holds the fingerprint of the certificate this connect met, trusted by the system or
        // pinned; it is recorded so that a later untrusted certificate must match it.
        const std::optional<QString> recorded = pin->mismatch() ? std::nullopt : pin->presentedFingerprint();
        // Falls back to the fingerprint passed in when the pin reports a mismatch or has none
        // presented.
        controller.certFingerprint = recorded ? recorded : options.pinnedFingerprint;
        // Saved as whether the server answered as a proxy, not as the caller's viaProxy flag.
        controller.viaProxy = info.has_value() || configuration.has_value();
        controller.lastUsedAt = now;

        // The target profile is chosen in order: the set-up profile, then the intoProfileId
        // profile among the current ones, then the profile already holding this controller id,
        // then a new profile named after the controller.
        std::optional<Profile> target = options.setupProfile;
        if (!target && options.intoProfileId) {
            for (const Profile& profile : profiles) {
                if (profile.id == *options.intoProfileId) {
                    target = profile;
                    break;
                }
            }
        }
        if (!target)
            target = profileOf(profiles, controller.id);
        if (!target)
            target = Profile::create(controller.name);
        // The controller is put into the target profile, made its active one, and the use time is
        // stamped.
        saved = target->withController(controller).copyWith({ .activeControllerId = controller.id, .lastUsedAt = now });

        if (options.setupProfile) {
            // Finishing a set-up: a profile that could not be saved is a failed connect.
            co_await saveAndSelect(m_deps.profileStore, saved);
        } else {
            // Other connects hand the same write to persist as a callable that captures the store
            // and the saved profile by value.
            std::function<QCoro::Task<void>()> write
                = [store = m_deps.profileStore, saved] { return saveAndSelect(store, saved); };
            co_await persist(std::move(write));
        }
    } catch (...) {
        // The exception is kept before any cleanup so it can be rethrown to tell a certificate
        // problem from any other failure.
        const std::exception_ptr failure = std::current_exception();
        closeClient(client);
        // An overtaken connect leaves the state to whatever overtook it.
        if (staleConnect(epoch))
            co_return;
        std::shared_ptr<const CertificateWarning> warning;
        std::shared_ptr<const AppError> error;
        try {
            std::rethrow_exception(failure);
        } catch (const UnifiCertificateException& e) {
            warning = std::make_shared<CertificateWarning>(
                CertificateWarning { e.host(), e.pinnedFingerprint(), e.presentedFingerprint() });
        } catch (...) {
            error = std::make_shared<AppError>(msg(failure));
        }
        // A refresh of the previous epoch that was in flight can no longer clear its own flag.
        update([&](AppState& s) {
            s.connecting = false;
            s.refreshingProxyConfiguration = false;
            if (warning)
                s.certificateWarning = warning;
            else
                s.error = error;
        });
        // The refresh is rescheduled on failure as well as on success.
        scheduleProxyRefresh();
        co_return;
    }

    // Overtaken after saving: the state is not switched to this connection, and only the saved
    // profile is merged into the list.
    if (staleConnect(epoch)) {
        closeClient(client);
        // The store has the new form; a later whole-profile write taken from the state must not
        // write the old one back.
        if (!m_disposed)
            update([&](AppState& s) { s.profiles = withProfile(s.profiles, saved); });
        co_return;
    }

    // The previous client is closed before the new one replaces it.
    closeClient(m_client);
    m_client = client;
    update([&](AppState& s) {
        s.host = host;
        s.setup = nullptr;
        s.connecting = false;
        s.screen = AppScreen::home;
        // The tab is first set to create and then passed through shownTab with the rest of the new
        // state, which may choose another tab; vouchers load only when that is the tab shown.
        s.tab = HomeTab::create;
        s.proxyInfo = info;
        s.proxyConfiguration = configuration;
        s.proxyConfigurationError = nullptr;
        s.refreshingProxyConfiguration = false;
        s.connectionEpoch = epoch;
        s.sites = sites;
        s.selectedSite = selectedSite;
        s.creating = false;
        s.loadingVouchers = false;
        s.created.clear();
        s.allVouchers.clear();
        s.wifiNetworks.clear();
        s.hiddenWifiSsids.clear();
        s.profiles = withProfile(s.profiles, saved);
        s.selectedProfileId = saved.id;
        s.tab = shownTab(s, HomeTab::create);
    });
    scheduleProxyRefresh();
    if (m_state.tab == HomeTab::vouchers)
        spawn(loadVouchers(), "loading vouchers");
}

// Rebuilds the options from the saved controller so its credentials and fingerprint are reused,
// and passes its id so the connect updates the same entry; profileId points the save at that
// profile.
QCoro::Task<void> AppController::connectController(SavedController controller, std::optional<QString> profileId)
{
    auto self = shared_from_this();
    ConnectOptions options;
    options.username = controller.username;
    options.password = controller.password;
    options.rememberAdminPassword = controller.rememberAdminPassword;
    options.pinnedFingerprint = controller.certFingerprint;
    options.intoProfileId = profileId;
    co_await connect(
        controller.host, controller.apiKey, controller.viaProxy, controller.name, controller.id, std::move(options));
}

QCoro::Task<void> AppController::connectProfile(Profile profile)
{
    auto self = shared_from_this();
    // Disconnect comes first because it advances the epoch; the epoch read just after it is
    // therefore the current one, and any later connect or disconnect makes staleConnect true.
    if (isCloudMember(profile)) {
        disconnect();
        const qint64 epoch = m_epoch;
        update([&](AppState& s) {
            s.profiles = withProfile(s.profiles, profile);
            s.selectedProfileId = profile.id;
            s.connecting = true;
        });
        std::optional<Profile> installed;
        // Every failure in selecting, refreshing or installing is swallowed and leaves installed
        // empty.
        try {
            co_await m_deps.profileStore->setSelectedId(profile.id);
            const Profile remote = co_await m_deps.cloudVault->refresh(profile.cloud);
            if (staleConnect(epoch))
                co_return;
            const Profile result = co_await installCloudProfile(remote, true);
            if (staleConnect(epoch))
                co_return;
            update([](AppState& s) { s.connecting = false; });
            installed = result;
        } catch (...) {
        }
        // Example: the vault refresh throws, installed stays empty, and if nothing newer has
        // started the connection is torn down with a cloud error.
        if (!installed) {
            if (staleConnect(epoch))
                co_return;
            disconnect();
            update([](AppState& s) {
                s.error = std::make_shared<AppError>(AppError { UnifiErrorCode::proxyPolicy,
                    QStringLiteral("Cloud configuration unavailable"), std::nullopt, std::nullopt, std::nullopt });
            });
            co_return;
        }
        // The controller choice below works on the installed form of the profile.
        profile = *installed;
    }

    // A profile with an active controller connects to it into this profile; one without persists
    // the selection and opens the add-controller screen.
    if (const std::optional<SavedController> active = profile.activeController()) {
        co_await connectController(*active, profile.id);
        co_return;
    }
    std::function<QCoro::Task<void>()> write
        = [store = m_deps.profileStore, id = profile.id] { return selectStored(store, id); };
    co_await persist(std::move(write));
    disconnect();
    update([&](AppState& s) {
        s.selectedProfileId = profile.id;
        s.host.clear();
        s.screen = AppScreen::connect;
    });
    showAddController();
}

void AppController::disconnect()
{
    // Advancing the epoch makes every in-flight connect or refresh stale.
    ++m_epoch;
    cancelRefreshTimer();
    m_refreshEpoch.reset();
    if (m_client) {
        m_client->close();
        m_client.reset();
    }
    // Error, host and selected profile are left as they are.
    update([](AppState& s) {
        s.screen = AppScreen::connect;
        s.sites.clear();
        s.selectedSite = std::nullopt;
        s.created.clear();
        s.allVouchers.clear();
        s.wifiNetworks.clear();
        s.hiddenWifiSsids.clear();
        s.proxyInfo = std::nullopt;
        s.proxyConfiguration = std::nullopt;
        s.proxyConfigurationError = nullptr;
        s.refreshingProxyConfiguration = false;
        s.connecting = false;
        s.creating = false;
        s.loadingVouchers = false;
        s.settingsOpen = false;
    });
}

// Only a site whose id is in the current list is accepted; the value passed in is stored, not the
// listed one.
void AppController::selectSite(Site site)
{
    bool known = false;
    for (const Site& candidate : std::as_const(m_state.sites))
        known = known || candidate.id == site.id;
    if (!known)
        return;
    update([&](AppState& s) {
        s.selectedSite = site;
        s.wifiNetworks.clear();
        s.created.clear();
        s.allVouchers.clear();
        s.loadingVouchers = false;
    });
    // WiFi networks reload for every accepted site, while vouchers reload only on the vouchers
    // tab.
    if (m_state.tab == HomeTab::vouchers)
        spawn(loadVouchers(), "loading vouchers");
    spawn(loadWifiNetworks(), "loading WiFi networks");
}

void AppController::selectTab(HomeTab tab)
{
    // shownTab may substitute another tab; only the vouchers and WiFi tabs load data.
    const HomeTab shown = shownTab(m_state, tab);
    update([&](AppState& s) {
        s.tab = shown;
        s.error = nullptr;
    });
    if (shown == HomeTab::vouchers)
        spawn(loadVouchers(), "loading vouchers");
    else if (shown == HomeTab::wifi)
        spawn(loadWifiNetworks(), "loading WiFi networks");
}

// Both reads must succeed before the state changes, so a failure in either leaves profiles and
// selection unchanged.
QCoro::Task<void> AppController::loadProfiles()
{
    auto self = shared_from_this();
    try {
        const QList<Profile> profiles = co_await m_deps.profileStore->list();
        const std::optional<QString> selected = co_await m_deps.profileStore->selectedId();
        update([&](AppState& s) {
            s.profiles = profiles;
            s.selectedProfileId = selected;
        });
    } catch (...) {
        // Nothing to show yet is what the landing screen shows anyway.
    }
}
