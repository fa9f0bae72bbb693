/*
 * Builds an application controller whose dependencies are fakes or real stores over in-memory
 * key-value stores, and records every state it publishes. Members are initialised in declaration
 * order, so each store is created over the in-memory store declared just before it. The
 * constructor body then adds the outbox and review prompt, fills the dependency set, creates the
 * controller and appends a copy of its state to `states` on every `stateChanged`. A test steers
 * the fakes by setting their optional answers before the operation runs, and opens or closes gates
 * to hold coroutines part-way. The free functions build the configuration and info documents a
 * voucher proxy would serve.
 */
#pragma once

// Header-only: the client suites compile every source of this folder on their own.
// An application controller over fakes: the deferred fake controller behind the client factory,
// the real profile and WiFi stores over in-memory key-value stores, a cloud vault that answers
// what the test sets, and a recorder of every state the controller published.

#include "cloud/cloud_exception.h"
#include "cloud/cloud_vault.h"
#include "cloud/journal_subscription.h"
#include "journal/proxy_journal_outbox.h"
#include "models/json_read.h"
#include "models/voucher_preset.h"
#include "platform/menu_bar_service.h"
#include "platform/review_prompt.h"
#include "platform/reviewer.h"
#include "state/app_controller.h"
#include "state/app_lifecycle.h"
#include "state/cloud_settings_sync.h"
#include "storage/secure_profile_store.h"
#include "storage/secure_settings_store.h"
#include "storage/secure_wifi_password_store.h"
#include "support/fake_controller.h"
#include "support/fake_environment.h"
#include "support/fake_key_value_store.h"
#include "support/fake_timers.h"
#include "support/fake_voucher_history_store.h"
#include "support/gate.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QPair>

#include <functional>
#include <memory>

namespace testsupport {

// A scripted vault: each method records its arguments, then succeeds with the answer a test has
// set or throws a CloudException with a fixed code.
class FakeCloudVault : public CloudVault {
public:
    // The profile refresh gives; none fails with CloudException("offline").
    std::optional<Profile> remote;
    // Counts calls to refresh, including the ones that fail because no remote profile is set.
    int refreshes = 0;
    // Every call after refresh, in order; a code here makes that operation fail with it.
    struct Recorded {
        std::shared_ptr<const CloudProfileBinding> binding;
        QList<Json> entries;
    };
    // Appended before the gate is awaited, so a test can see a record that is still held.
    QList<Recorded> records;
    // Read when a record completes; a closed gate holds records back.
    std::optional<QString> recordFailure;
    // recordFailure is read only after this gate opens, so a test may set it while a record waits
    // and that record will fail.
    Gate recordGate;
    // The binding and flag of each call, in order; these calls never fail.
    QList<QPair<std::shared_ptr<const CloudProfileBinding>, bool>> logSyncSwitches;
    // Appended before the failure check, so a delete that fails with deleteFailure is still
    // listed.
    QList<Profile> deleted;
    std::optional<QString> deleteFailure;
    // forget and finishSave only record their profile and never fail.
    QList<Profile> forgotten;
    QList<Profile> finishedSaves;

    QCoro::Task<Profile> refresh(std::shared_ptr<const CloudProfileBinding> binding) override;
    QCoro::Task<> record(std::shared_ptr<const CloudProfileBinding> binding, QList<Json> entries) override
    {
        records.append({ binding, entries });
        co_await recordGate.passage();
        if (recordFailure)
            throw CloudException(*recordFailure);
        co_return;
    }
    QCoro::Task<> setLogSyncEnabled(std::shared_ptr<const CloudProfileBinding> binding, bool enabled) override
    {
        logSyncSwitches.append({ binding, enabled });
        co_return;
    }
    QCoro::Task<> deleteProfile(Profile profile) override
    {
        deleted.append(profile);
        if (deleteFailure)
            throw CloudException(*deleteFailure);
        co_return;
    }
    QCoro::Task<> forget(Profile profile) override
    {
        forgotten.append(profile);
        co_return;
    }
    QCoro::Task<> finishSave(Profile profile) override
    {
        finishedSaves.append(profile);
        co_return;
    }
    // The answers of save and revision; none fails with CloudException("sync_disabled").
    std::optional<Profile> savedProfile;
    std::optional<qint64> currentRevision;
    // Every argument is ignored and the permitted callback is never called; only savedProfile
    // decides the outcome.
    QCoro::Task<Profile> save(Profile profile, Json settings, QString server, std::function<bool()> permitted) override
    {
        Q_UNUSED(profile);
        Q_UNUSED(settings);
        Q_UNUSED(server);
        Q_UNUSED(permitted);
        if (!savedProfile)
            throw CloudException(QStringLiteral("sync_disabled"));
        co_return *savedProfile;
    }
    QCoro::Task<qint64> revision(std::shared_ptr<const CloudProfileBinding> binding) override
    {
        Q_UNUSED(binding);
        if (!currentRevision)
            throw CloudException(QStringLiteral("sync_disabled"));
        co_return *currentRevision;
    }
    // The answers of the share operations; none fails with CloudException("sync_disabled"), and so do
    // revokeAccess and acknowledge until sharesAnswer is set.
    std::optional<QString> grantedCode;
    std::optional<QList<CloudAccess>> grantList;
    std::optional<CloudJoin> joined;
    // One flag decides both revokeAccess and acknowledge, independently of grantedCode, grantList
    // and joined.
    bool sharesAnswer = false;
    QCoro::Task<QString> grantAccess(std::shared_ptr<const CloudProfileBinding> binding, QString label,
        bool singleDevice, std::optional<std::chrono::milliseconds> validity) override
    {
        Q_UNUSED(binding);
        Q_UNUSED(label);
        Q_UNUSED(singleDevice);
        Q_UNUSED(validity);
        if (!grantedCode)
            throw CloudException(QStringLiteral("sync_disabled"));
        co_return *grantedCode;
    }
    QCoro::Task<QList<CloudAccess>> accesses(std::shared_ptr<const CloudProfileBinding> binding) override
    {
        Q_UNUSED(binding);
        if (!grantList)
            throw CloudException(QStringLiteral("sync_disabled"));
        co_return *grantList;
    }
    QCoro::Task<> revokeAccess(std::shared_ptr<const CloudProfileBinding> binding, QString hash) override
    {
        Q_UNUSED(binding);
        Q_UNUSED(hash);
        if (!sharesAnswer)
            throw CloudException(QStringLiteral("sync_disabled"));
        co_return;
    }
    QCoro::Task<CloudJoin> join(QString server, QString code) override
    {
        Q_UNUSED(server);
        Q_UNUSED(code);
        if (!joined)
            throw CloudException(QStringLiteral("sync_disabled"));
        co_return *joined;
    }
    QCoro::Task<> acknowledge(CloudJoin join) override
    {
        Q_UNUSED(join);
        if (!sharesAnswer)
            throw CloudException(QStringLiteral("sync_disabled"));
        co_return;
    }
    // The answer of recoverOwner; none fails with CloudException("sync_disabled"), and so do
    // configureRecovery and removeRecovery until recoveryAnswer is set.
    std::optional<Profile> recovered;
    // One flag decides both configureRecovery and removeRecovery; recoverOwner depends only on
    // recovered.
    bool recoveryAnswer = false;
    QCoro::Task<> configureRecovery(std::shared_ptr<const CloudProfileBinding> binding, QString password) override
    {
        Q_UNUSED(binding);
        Q_UNUSED(password);
        if (!recoveryAnswer)
            throw CloudException(QStringLiteral("sync_disabled"));
        co_return;
    }
    QCoro::Task<> removeRecovery(std::shared_ptr<const CloudProfileBinding> binding) override
    {
        Q_UNUSED(binding);
        if (!recoveryAnswer)
            throw CloudException(QStringLiteral("sync_disabled"));
        co_return;
    }
    QCoro::Task<Profile> recoverOwner(CloudRecoveryLink link, QString password) override
    {
        Q_UNUSED(link);
        Q_UNUSED(password);
        if (!recovered)
            throw CloudException(QStringLiteral("sync_disabled"));
        co_return *recovered;
    }
    // Both store accessors return null pointers.
    std::shared_ptr<KeyValueStore> secureStore() const override { return nullptr; }
    std::shared_ptr<KeyValueStore> dataStore() const override { return nullptr; }
    // The answer of journal; none fails with CloudException("sync_disabled"). A subscription fails
    // with it when started.
    std::optional<QList<Json>> journalAnswer;
    QCoro::Task<QList<Json>> journal(std::shared_ptr<const CloudProfileBinding> binding) override
    {
        Q_UNUSED(binding);
        if (!journalAnswer)
            throw CloudException(QStringLiteral("sync_disabled"));
        // A copy: QCoro moves from an lvalue given to co_return.
        co_return QList<Json>(*journalAnswer);
    }
    // Each call creates a new subscription whose start function fails with sync_disabled, whatever
    // journalAnswer holds.
    std::shared_ptr<JournalSubscription> watchJournal(std::shared_ptr<const CloudProfileBinding> binding) override
    {
        Q_UNUSED(binding);
        return JournalSubscription::create(
            [](std::shared_ptr<JournalSubscription>) -> QCoro::Task<> { return failSyncDisabled(); });
    }
    // The co_return makes this a coroutine, so the exception is held in the task and raised where
    // the task is awaited rather than at the call.
    static QCoro::Task<> failSyncDisabled()
    {
        throw CloudException(QStringLiteral("sync_disabled"));
        co_return;
    }
};

// A tray mode service that records the modes it was given; a set failure makes both calls fail.
class FakeMenuBarService : public MenuBarService {
public:
    // Each argument is appended before the failure check, so calls that fail are recorded too.
    QList<bool> inits;
    QList<bool> enabled;
    bool fail = false;

    QCoro::Task<> init(bool on) override
    {
        inits.append(on);
        if (fail)
            throw std::runtime_error("tray unavailable");
        co_return;
    }
    QCoro::Task<> setEnabled(bool on) override
    {
        enabled.append(on);
        if (fail)
            throw std::runtime_error("tray unavailable");
        co_return;
    }
};

// A reviewer that is available and counts its requests.
class FakeReviewer : public Reviewer {
public:
    // Incremented on each request; isAvailable below always answers true.
    int requests = 0;
    QCoro::Task<bool> isAvailable() override { co_return true; }
    QCoro::Task<> request() override
    {
        ++requests;
        co_return;
    }
};

// The WiFi store the controller uses: the real one, except that a hidden set, once read, can be
// held back while the test changes what is stored.
class HeldWifiPasswordStore : public WifiPasswordStore {
public:
    // Takes shared ownership of the store that every call is forwarded to.
    explicit HeldWifiPasswordStore(std::shared_ptr<WifiPasswordStore> inner)
        : m_inner(std::move(inner))
    {
    }

    // Only hiddenNetworks waits here, after the inner read has finished, so a held caller later
    // receives the set as it was before the test's changes.
    Gate hiddenReads;

    // The forwarding methods return the inner task directly, so they are not coroutines and never
    // wait on the gate.
    QCoro::Task<QList<WifiNetwork>> manualNetworks(QString scope) override { return m_inner->manualNetworks(scope); }
    QCoro::Task<> addManual(QString scope, QString ssid, QString password) override
    {
        return m_inner->addManual(scope, ssid, password);
    }
    QCoro::Task<> removeManual(QString scope, QString ssid) override { return m_inner->removeManual(scope, ssid); }
    QCoro::Task<WifiPasswords> overrides(QString scope) override { return m_inner->overrides(scope); }
    QCoro::Task<> setOverride(QString scope, QString ssid, std::optional<QString> password) override
    {
        return m_inner->setOverride(scope, ssid, password);
    }
    QCoro::Task<QSet<QString>> hiddenNetworks(QString scope) override
    {
        // The local copy lives in the coroutine frame and keeps the inner store alive while its
        // read is awaited.
        auto inner = m_inner;
        const QSet<QString> hidden = co_await inner->hiddenNetworks(scope);
        co_await hiddenReads.passage();
        co_return hidden;
    }
    QCoro::Task<> setNetworkHidden(QString scope, QString ssid, bool hidden) override
    {
        return m_inner->setNetworkHidden(scope, ssid, hidden);
    }
    QCoro::Task<QSet<QString>> openNetworks(QString scope) override { return m_inner->openNetworks(scope); }
    QCoro::Task<> setNetworkOpen(QString scope, QString ssid, bool open) override
    {
        return m_inner->setNetworkOpen(scope, ssid, open);
    }

private:
    std::shared_ptr<WifiPasswordStore> m_inner;
};

struct AppControllerFixture {
    // Delegates with a null vault, so the controller uses the fake vault.
    AppControllerFixture()
        : AppControllerFixture(nullptr)
    {
    }
    // The controller over the given vault (a real one over a fake service); the fake vault then
    // goes unused. None means the fake vault.
    explicit AppControllerFixture(std::shared_ptr<CloudVault> cloudVault);

    // Its factory is the client factory the controller creates clients with.
    FakeController controller;
    // The raw key-value store behind profiles; a test can inspect or seed it directly.
    std::shared_ptr<FakeKeyValueStore> profileValues = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<FakeKeyValueStore> wifiValues = std::make_shared<FakeKeyValueStore>();
    // Relies on profileValues being declared above, since members are initialised in declaration
    // order; the same holds for wifi and heldWifi.
    std::shared_ptr<SecureProfileStore> profiles = std::make_shared<SecureProfileStore>(profileValues);
    std::shared_ptr<SecureWifiPasswordStore> wifi = std::make_shared<SecureWifiPasswordStore>(wifiValues);
    // The controller receives this wrapper, so its WiFi writes reach wifi and, through it,
    // wifiValues.
    std::shared_ptr<HeldWifiPasswordStore> heldWifi = std::make_shared<HeldWifiPasswordStore>(wifi);
    // Always created, even when the constructor is given another vault and this one goes unused.
    std::shared_ptr<FakeCloudVault> vault = std::make_shared<FakeCloudVault>();
    std::shared_ptr<AppLifecycle> lifecycle = std::make_shared<AppLifecycle>();
    std::shared_ptr<FakeKeyValueStore> settingsValues = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<SecureSettingsStore> settings = std::make_shared<SecureSettingsStore>(settingsValues);
    std::shared_ptr<FakeVoucherHistoryStore> history = std::make_shared<FakeVoucherHistoryStore>();
    // The real outbox over in-memory stores; its key lock lives in the test's temporary folder.
    std::shared_ptr<FakeKeyValueStore> journalSecureValues = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<FakeKeyValueStore> journalQueues = std::make_shared<FakeKeyValueStore>();
    // Null until the constructor body creates it.
    std::shared_ptr<ProxyJournalOutbox> outbox;
    std::shared_ptr<FakeMenuBarService> menuBar = std::make_shared<FakeMenuBarService>();
    std::shared_ptr<FakeReviewer> reviewer = std::make_shared<FakeReviewer>();
    // Null until the constructor body builds it over settings and reviewer.
    std::shared_ptr<ReviewPrompt> reviewPrompt;
    std::shared_ptr<CloudSettingsApplied> settingsApplied = std::make_shared<CloudSettingsApplied>();
    std::shared_ptr<FakeEnvironment> environment = std::make_shared<FakeEnvironment>();
    // The controller receives the factory of these timers, not the timers themselves.
    FakeTimers timers;
    // Empty until a test assigns it; invoking an empty std::function throws
    // std::bad_function_call.
    std::function<QCoro::Task<QList<Discovered>>(std::optional<std::chrono::milliseconds>)> discover;
    // What the controller reads as the current local time; a test may make it move.
    std::function<QDateTime()> clock = [] { return QDateTime(QDate(2026, 3, 1), QTime(12, 0)); };
    std::shared_ptr<AppController> app;
    // One copy of the state per stateChanged signal, in the order emitted.
    QList<AppState> states;

    // Reads the controller's current state; app is set by every constructor.
    const AppState& state() const { return app->state(); }
    // The profiles as stored now.
    QList<Profile> storedProfiles();
};

// The configuration document of a voucher proxy (unmanaged unless a default site is given).
inline QByteArray proxyConfigurationJson(const QStringList& sites, const QStringList& scopes,
    const std::optional<QString>& defaultSite = std::nullopt, const QString& revision = QStringLiteral("r1"));

// What a configuration document says beyond its grants: its limits and, when managed, the
// profile's name, presets and whether it allows custom vouchers.
struct ProxyConfigurationShape {
    // Defaults the short proxyConfigurationJson overload keeps, apart from managed, defaultSite
    // and revision.
    qint64 maxVouchersPerRequest = 20;
    qint64 maxValidityMinutes = 10080;
    bool managed = false;
    QString profileName = QStringLiteral("Front desk");
    std::optional<QString> defaultSite;
    bool allowCustomVouchers = true;
    QList<VoucherPreset> presets;
    QString revision = QStringLiteral("r1");
};
inline QByteArray proxyConfigurationJson(
    const QStringList& sites, const QStringList& scopes, const ProxyConfigurationShape& shape);
inline QByteArray proxyInfoJson();

// The counter rises before the remote check, so refreshes counts failed calls too.
inline QCoro::Task<Profile> FakeCloudVault::refresh(std::shared_ptr<const CloudProfileBinding> binding)
{
    Q_UNUSED(binding);
    ++refreshes;
    if (!remote)
        throw CloudException(QStringLiteral("offline"));
    co_return *remote;
}

inline AppControllerFixture::AppControllerFixture(std::shared_ptr<CloudVault> cloudVault)
{
    AppDependencies dependencies;
    dependencies.clientFactory = controller.factory();
    // Reads discover at each call rather than copying it now, so a test may assign it after
    // construction; the capture ties the dependency to this fixture object.
    dependencies.discover = [this](std::optional<std::chrono::milliseconds> timeout) { return discover(timeout); };
    dependencies.profileStore = profiles;
    dependencies.wifiPasswordStore = heldWifi;
    // A given vault takes precedence; with a null one, the fake vault is used.
    dependencies.cloudVault = cloudVault ? std::move(cloudVault) : vault;
    dependencies.lifecycle = lifecycle;
    // The process id in the lock file name keeps test processes running at once from sharing one
    // lock.
    outbox = ProxyJournalOutbox::create(journalSecureValues, journalQueues,
        QDir::temp().filePath(QStringLiteral("tessevo-test-journal-%1.lock").arg(QCoreApplication::applicationPid())));
    // The review prompt gets a fixed version text and its own fixed time, so changing clock does
    // not move the time it sees.
    reviewPrompt = std::make_shared<ReviewPrompt>(
        settings, reviewer, [] { return QStringLiteral("2.4.0"); },
        [] { return QDateTime(QDate(2026, 3, 1), QTime(12, 0)); });
    // Sets a user name variable in the fake environment before the controller is created.
    environment->variables.insert(QStringLiteral("USERNAME"), QStringLiteral("ana"));
    dependencies.settingsStore = settings;
    dependencies.historyStore = history;
    dependencies.proxyJournalOutbox = outbox;
    dependencies.menuBarService = menuBar;
    dependencies.reviewPrompt = reviewPrompt;
    dependencies.cloudSettingsApplied = settingsApplied;
    dependencies.environment = environment;
    // Calls clock each time, so a test that reassigns clock changes what the controller reads from
    // then on.
    dependencies.now = [this] { return clock(); };
    dependencies.timers = timers.factory();
    app = AppController::create(std::move(dependencies));
    // The controller is the connection's context, so the connection ends when the controller is
    // destroyed.
    QObject::connect(app.get(), &AppController::stateChanged, app.get(), [this] { states.append(app->state()); });
}

// Runs the real store's list to completion, reading what profileValues holds now.
inline QList<Profile> AppControllerFixture::storedProfiles()
{
    return runTask(profiles->list());
}

// Managed only when a default site is given: with a site, the document gets a profile object
// naming it; with none, the profile is null.
inline QByteArray proxyConfigurationJson(const QStringList& sites, const QStringList& scopes,
    const std::optional<QString>& defaultSite, const QString& revision)
{
    ProxyConfigurationShape shape;
    shape.managed = defaultSite.has_value();
    shape.defaultSite = defaultSite;
    shape.revision = revision;
    return proxyConfigurationJson(sites, scopes, shape);
}

// Example: sites {"a"} and scopes {"vouchers:read"} give permissions with "sites": ["a"] and
// "scopes": ["vouchers:read"], plus limits of 20 vouchers and 10080 minutes by default.
inline QByteArray proxyConfigurationJson(
    const QStringList& sites, const QStringList& scopes, const ProxyConfigurationShape& shape)
{
    Json document = Json::object();
    document["service"] = "unifi-voucher-proxy";
    document["schemaVersion"] = 1;
    document["managed"] = shape.managed;
    document["revision"] = shape.revision.toStdString();
    Json grants = Json::array();
    for (const QString& site : sites)
        grants.push_back(site.toStdString());
    Json granted = Json::array();
    for (const QString& scope : scopes)
        granted.push_back(scope.toStdString());
    document["permissions"] = Json { { "sites", grants }, { "scopes", granted } };
    document["limits"] = Json { { "maxVouchersPerRequest", shape.maxVouchersPerRequest },
        { "maxValidityMinutes", shape.maxValidityMinutes } };
    if (shape.managed) {
        Json presets = Json::array();
        for (const VoucherPreset& preset : shape.presets)
            presets.push_back(preset.toJson());
        // Only name, default site, custom voucher flag and presets vary; id, interface and
        // language are fixed.
        document["profile"] = Json { { "id", "front-desk" }, { "name", shape.profileName.toStdString() },
            { "interface", "standard" }, { "language", nullptr },
            { "defaultSite", shape.defaultSite ? Json(shape.defaultSite->toStdString()) : Json(nullptr) },
            { "allowCustomVouchers", shape.allowCustomVouchers }, { "voucherPresets", presets } };
    } else {
        document["profile"] = nullptr;
    }
    // Every document built here has a null journal.
    document["journal"] = nullptr;
    return QByteArray::fromStdString(document.dump());
}

// A fixed info document with a single read scope, not derived from any configuration shape.
inline QByteArray proxyInfoJson()
{
    return R"({"service":"unifi-voucher-proxy","scopes":["vouchers:read"]})";
}

} // namespace testsupport
