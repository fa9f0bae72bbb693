#pragma once

#include "api/unifi_client.h"
#include "history/voucher_history_entry.h"
#include "models/profile.h"
#include "models/profile_share_code.h"
#include "models/saved_controller.h"
#include "models/site.h"
#include "state/app_dependencies.h"
#include "state/app_error.h"
#include "state/app_state.h"
#include "storage/wifi_password_store.h"

#include <QCoroTask>
#include <QObject>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

// The named arguments of AppController::connect.
struct ConnectOptions {
    std::optional<QString> username = {};
    std::optional<QString> password = {};
    bool rememberAdminPassword = false;
    std::optional<QString> pinnedFingerprint = {};
    std::optional<QString> intoProfileId = {};
    // Finishing a set-up: the profile receives the controller and its save failing fails the connect.
    std::optional<Profile> setupProfile = {};
};

// Where the events of one voucher operation go, fixed when the operation starts: what the
// controller confirmed created or deleted is recorded as it was routed then, also when the screen
// has moved to another profile, site or connection meanwhile.
struct RecordingRoute {
    std::optional<Profile> profile;
    std::optional<SavedController> controller;
    std::optional<Site> site;
    // The proxy journal's queue and what its entries are made of, when the events go there.
    struct ProxyJournal {
        QString scopeKey;
        std::optional<QString> siteId;
        ProxyConfiguration configuration;
    };
    std::optional<ProxyJournal> proxyJournal;
};

// The one object that performs every operation on the application state and owns the one open
// controller client. Every operation runs on the UI thread; operations interleave only at their
// waits, re-read the state after each wait and drop results that went stale meanwhile (the
// connection epoch, the client, the site, the proxy revision: see the stale* helpers).
//
// The operations are split by concern over several sources: app_controller.cpp (construction,
// disposal, the state path, the small switches, the error mapping), _connect.cpp (the connection
// lifecycle), _setup.cpp (set-up, profiles, controllers, certificate trust), _proxy.cpp (the proxy
// configuration refresh), _vouchers.cpp, _journal.cpp (recording), _wifi.cpp and _settings.cpp.
class AppController : public QObject, public std::enable_shared_from_this<AppController> {
    Q_OBJECT
public:
    static std::shared_ptr<AppController> create(AppDependencies dependencies);
    ~AppController() override;

    const AppState& state() const { return m_state; }

    // The registry's disposal step: ends everything, drops every later result.
    void dispose();
    bool isDisposed() const { return m_disposed; }

    // ---- Connection lifecycle (app_controller_connect.cpp) ----

    // Never fails: failures become the state's error or certificate warning. Does nothing while
    // another connect runs.
    QCoro::Task<void> connect(QString host, QString apiKey, bool viaProxy, QString name,
        std::optional<QString> id = std::nullopt, ConnectOptions options = {});
    QCoro::Task<void> connectController(SavedController controller, std::optional<QString> profileId = std::nullopt);
    QCoro::Task<void> connectProfile(Profile profile);
    void disconnect();

    void selectSite(Site site);
    void selectTab(HomeTab tab);
    void clearError();
    void clearSaveNotice();
    void openSettings();
    void closeSettings();
    // Never fails; a failure leaves the state as it was.
    QCoro::Task<void> loadProfiles();

    // ---- Set-up, profiles and controllers (app_controller_setup.cpp) ----

    void showAddController();
    void startProfileSetup();
    void cancelSetup();
    QCoro::Task<void> finishSetup(QString apiKey, QString name, QString host, QString profileName, bool viaProxy);
    QCoro::Task<void> scan();
    // Deletes the profile, and then the vault forgets its cloud keys and data, if it has a binding.
    // Asking first is the screens' part.
    QCoro::Task<void> deleteProfile(QString id);
    QCoro::Task<void> renameProfile(QString id, QString name);
    QCoro::Task<void> deleteController(QString profileId, QString controllerId);
    QCoro::Task<void> importSharedProfile(ProfileShare share);
    // Fails with StateError "no controller for <host>" when no saved controller has the host.
    QCoro::Task<void> trustNewCertificate();
    void dismissCertificateWarning();

    // ---- Proxy configuration (app_controller_proxy.cpp) ----

    // Re-reads the proxy's configuration and brings sites, selection, lists and tabs in line with
    // it. Never fails: a failure disconnects (401/403, certificate) or becomes the configuration
    // error, which blocks creating and revoking until a later refresh succeeds. At most one runs
    // per connection epoch, and none while a connect runs.
    QCoro::Task<void> refreshProxyConfiguration();
    // Replaces the 30 s refresh timer; armed only while a configuration and a client exist.
    void scheduleProxyRefresh();

    // ---- Vouchers (app_controller_vouchers.cpp) ----

    // The selected site's vouchers, newest first. Never fails; a late or no longer readable
    // result is dropped.
    QCoro::Task<void> loadVouchers();
    // The created vouchers, or none when nothing was created or the result no longer belongs to
    // what is shown (another site, proxy revision or connection). Never fails.
    QCoro::Task<std::optional<QList<Voucher>>> createVoucher(CreateVoucherRequest request);
    // True when the voucher was deleted and the state updated. Never fails.
    QCoro::Task<bool> revokeVoucher(Voucher voucher);
    // One after another; stops between two deletions once revoking is no longer allowed, and at
    // the first failure (then reloads the list). Never fails.
    QCoro::Task<void> revokeVouchers(QList<Voucher> vouchers);
    // Closes the result card.
    const AppState& clearCreated();

    // ---- Recording and journals (app_controller_journal.cpp) ----

    // Created and revoked vouchers into the cloud or proxy journal and the local history. Never
    // fails and never waits: the writes run on. Without a route, the one of the moment.
    void recordHistory(VoucherHistoryAction action, const QList<Voucher>& vouchers);
    void recordHistory(VoucherHistoryAction action, const QList<Voucher>& vouchers, const RecordingRoute& route);
    // The route of the moment.
    RecordingRoute recordingRoute() const;
    // A listing of the site as "observed" events, for the journals only. An empty listing still
    // routes: the journals then only deliver what they hold queued.
    void recordObserved(const Site& site, const QList<Voucher>& vouchers);

    // Switches the selected profile's proxy journal sync (needs a profile without cloud link and a
    // configuration that assigns a journal). Fails when the profile store fails; nothing changes then.
    QCoro::Task<void> setProxyJournalSync(bool enabled);
    // The proxy journal's events after the sequence number. Fails with UnifiException proxyPolicy
    // "Shared proxy journal unavailable" when no journal can be read now, else with the client's errors.
    QCoro::Task<ProxyJournalPage> loadProxyJournal(qint64 after);
    // Sends what the proxy journal outbox still holds; its failure reaches the caller.
    QCoro::Task<void> retryProxyJournal();
    // Switches the selected cloud profile's log sync. Fails when the profile store fails.
    QCoro::Task<void> setCloudLogSync(bool enabled);
    // Delivers what the cloud vault still holds for the selected profile; fails with the vault's error.
    QCoro::Task<void> retryCloudLogs();

    // ---- WiFi (app_controller_wifi.cpp) ----
    // Every WiFi operation does nothing unless WiFi is available (shown, not through a proxy, not a
    // profile shared with this device). The scope of the stored data is the active controller's id.

    // The controller's guest networks merged with what the user stored. Never fails: a failure
    // becomes wifiError.
    QCoro::Task<void> loadWifiNetworks();
    // A failed write becomes the state's error.
    QCoro::Task<void> setWifiNetworkHidden(QString ssid, bool hidden);
    // These four store the change (a failure sets saveFailed) and then reload the list.
    QCoro::Task<void> setWifiOpen(QString ssid, bool open);
    // None or an empty password removes the stored one; a password clears the open mark.
    QCoro::Task<void> setWifiPassword(QString ssid, std::optional<QString> password);
    // A blank SSID does nothing.
    QCoro::Task<void> addManualWifi(QString ssid, QString password);
    QCoro::Task<void> removeManualWifi(QString ssid);
    // Shows or hides the WiFi tab; a failed write becomes the state's error.
    QCoro::Task<void> setWifiVisible(bool visible);

    // ---- Settings and cloud profiles (app_controller_settings.cpp) ----

    // The stored WiFi visibility and tray mode into the state, then the tray started. Never fails:
    // only a tray failure is shown.
    QCoro::Task<void> loadSettings();
    // Moves the switch at once; when storing or applying fails it moves back and shows the error.
    QCoro::Task<void> toggleMenuBarMode();
    // The profile as stored, checked against the stored profiles first. Fails with CloudException
    // "owner_profile_exists", "profile_conflict" or "stale_configuration" before anything is
    // written, else with a store's or the vault's failure.
    QCoro::Task<Profile> installCloudProfile(Profile profile, bool remote = false);
    // The owner's selected profile off the service; it stays as a local profile.
    QCoro::Task<void> deleteCloudProfile();
    // A member's selected profile: its cloud data forgotten, the profile removed from this device.
    QCoro::Task<void> leaveCloudProfile();

    // ---- Shared routines ----

    // The list with the first profile of the same id replaced in place, else with it appended.
    static QList<Profile> withProfile(QList<Profile> profiles, const Profile& profile);
    // The first profile holding a controller with that id.
    static std::optional<Profile> profileOf(const QList<Profile>& profiles, const QString& controllerId);
    // The one mapping of a failure to the state's error.
    static AppError msg(std::exception_ptr failure);

signals:
    // After every state change; state() is the new value.
    void stateChanged();

private:
    explicit AppController(AppDependencies dependencies);

    // The one state path: a copy changed by `change`, stored and announced.
    template <typename Change> void update(Change&& change)
    {
        m_state = m_state.with(std::forward<Change>(change));
        emit stateChanged();
    }

    // Awaits the write; any failure (also one thrown before the write's first wait) sets saveFailed.
    // Never fails; checks neither the epoch nor disposal.
    QCoro::Task<void> persist(std::function<QCoro::Task<void>()> write);

    // Staleness, one helper per rule. A connect: disposed or the epoch moved on.
    bool staleConnect(qint64 epoch) const { return m_disposed || m_epoch != epoch; }
    // An operation on the connection (list, create, revoke, refresh): the above, or another client.
    bool staleOperation(qint64 epoch, const std::shared_ptr<UnifiClient>& client) const
    {
        return staleConnect(epoch) || m_client != client;
    }

    // The shared reaction to a failed list, create or revoke: a 401 through a proxy disconnects,
    // a 403 under a configuration refreshes it at once; the error is shown in every case.
    void operationFailure(std::exception_ptr failure);

    // Recording (app_controller_journal.cpp).
    void recordCloud(QList<Json> events);
    void recordCloudFor(std::shared_ptr<const CloudProfileBinding> binding, QList<Json> events);
    // Queues the events under the route's proxy journal, whatever is current now, then sends the
    // queue when that journal is still the current one.
    void recordProxyJournalFor(RecordingRoute::ProxyJournal route, QList<Json> events);
    // A write for the profile failed: shows it pending while that profile is selected with sync on.
    void markProxyJournalPending(const std::optional<QString>& profileId);
    // The proxy journal the events of this moment go to, if any.
    std::optional<RecordingRoute::ProxyJournal> proxyJournalRoute() const;
    void recordProxyJournal(QList<Json> events);
    // Completes when the outbox has stored the events and sent as much as it could.
    QCoro::Task<void> writeProxyJournal(QList<Json> events);
    bool proxyJournalAvailable() const;
    // Whether recordCloud would hand events to a journal now (the cloud one or the proxy's).
    bool journalTakesEvents() const;

    void cancelRefreshTimer();
    void closeClient(const std::shared_ptr<UnifiClient>& client);
    void startSetup(std::optional<Profile> profile);
    // Deletes the profile from the store and the state; false when the store refused (noted as
    // saveFailed), so the stored profile is still there.
    QCoro::Task<bool> removeProfile(QString id);
    static bool isCloudMember(const Profile& profile);

    // WiFi: the active controller's id, or "" without one.
    QString wifiScope() const;
    // Controller networks, then hand-entered ones, each SSID once (ignoring case, the first kept),
    // with the stored passwords laid over and the open marks applied.
    static QList<WifiNetwork> mergeWifi(const QList<WifiNetwork>& controllerNetworks,
        const QList<WifiNetwork>& manualNetworks, const WifiPasswords& overrides, const QSet<QString>& openSsids);
    void applyWifiVisible(bool visible);

    AppDependencies m_deps;
    AppState m_state;
    std::shared_ptr<UnifiClient> m_client;
    qint64 m_wifiGeneration = 0;
    qint64 m_epoch = 0;
    qint64 m_journalGeneration = 0;
    std::unique_ptr<PeriodicTimer> m_refreshTimer;
    std::optional<qint64> m_refreshEpoch;
    bool m_disposed = false;
};
