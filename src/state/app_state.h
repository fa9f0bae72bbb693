#pragma once

#include "api/discovery.h"
#include "models/create_voucher_request.h"
#include "models/profile.h"
#include "models/proxy_configuration.h"
#include "models/proxy_info.h"
#include "models/saved_controller.h"
#include "models/site.h"
#include "models/voucher.h"
#include "models/wifi_network.h"
#include "state/app_error.h"
#include "state/app_navigation.h"
#include "state/certificate_warning.h"
#include "state/connection_setup.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

// The one immutable value that describes what the windows and the MCP tools show. The application
// controller replaces it with a changed copy on every change; there is no value equality, so every
// new value counts as a change. The containers are implicitly shared: a copy costs the same with
// ten thousand vouchers as with none.
//
// The set-up, the errors and the certificate warning are held as shared objects because the screens
// tell them apart by identity: a new error with the same text is still a new error to announce.
struct AppState {
    AppScreen screen = AppScreen::connect;
    std::shared_ptr<const ConnectionSetup> setup;
    HomeTab tab = HomeTab::create; // as last chosen; what is shown is visibleTab()
    QString host; // as it was given to connect
    bool scanning = false;
    QList<Discovered> discovered; // likely controllers of the last scan
    bool scanFoundNothing = false;
    bool connecting = false;
    QList<Site> sites; // those the proxy grants allow
    std::optional<Site> selectedSite;
    bool creating = false;
    QList<Voucher> created; // the last create's result card
    QList<Voucher> allVouchers; // of the selected site, newest first
    bool loadingVouchers = false;
    QList<WifiNetwork> wifiNetworks;
    QSet<QString> hiddenWifiSsids; // for the active controller
    bool loadingWifi = false;
    std::shared_ptr<const AppError> wifiError;
    QList<Profile> profiles; // in store order
    std::optional<QString> selectedProfileId;
    std::optional<ProxyInfo> proxyInfo;
    std::optional<ProxyConfiguration> proxyConfiguration;
    bool refreshingProxyConfiguration = false;
    std::shared_ptr<const AppError> proxyConfigurationError; // blocks creating and revoking while set
    qint64 connectionEpoch = 0;
    bool cloudLogPending = false;
    bool proxyJournalPending = false;
    std::shared_ptr<const CertificateWarning> certificateWarning;
    bool wifiVisible = true;
    bool menuBarModeEnabled = false;
    bool settingsOpen = false;
    bool saveFailed = false;
    std::shared_ptr<const AppError> error;

    // A copy changed by change(AppState&). Fields it leaves alone keep their values; an optional
    // field it sets to none (nullptr or std::nullopt) is cleared.
    template <typename Change> AppState with(Change&& change) const
    {
        AppState next = *this;
        std::forward<Change>(change)(next);
        return next;
    }

    // Selection
    QList<SavedController> allControllers() const;
    // The first profile with the selected id; none when no profile has it.
    std::optional<Profile> selectedProfile() const;
    std::optional<SavedController> activeController() const;
    bool cloudLinked() const;
    // A profile shared with this device through the cloud (the binding is not the owner's).
    bool sharedCloudMode() const;
    bool isManaged() const;
    bool receptionMode() const;
    bool presetOnly() const;

    // Permissions: from the proxy configuration's scopes, else the proxy information's, else granted.
    bool permitsReadVouchers() const;
    bool permitsCreateVouchers() const;
    bool permitsRevokeVouchers() const;
    // The permission, and no configuration refresh, configuration error or connect in the way.
    bool canCreateVouchers() const;
    bool canRevokeVouchers() const;
    // The configuration's limit, else the information's, else 20; always within 1..100.
    qint64 maxVouchersPerRequest() const;
    bool permitsRequest(const CreateVoucherRequest& request) const;

    // WiFi and tabs
    bool wifiAvailable() const;
    QList<HomeTab> visibleTabs() const; // may be empty
    std::optional<HomeTab> visibleTab() const;
    QList<WifiNetwork> visibleWifiNetworks() const;

private:
    bool permits(const QString& scope) const;
};
