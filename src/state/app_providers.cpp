/*
 * Defines the registry entries that create the application core's shared objects. Each factory
 * reads the entries it depends on through the registry, so reading appControllerProvider also
 * creates the stores, the cloud vault, the journal outbox and the review prompt it is given.
 * Entries holding ongoing work register a dispose step: the vault closes, and the controller and
 * the reachability probes are disposed. The reachability probes follow the controller by
 * recomputing their targets after every state change.
 */
#include "state/app_providers.h"

#include "cloud/http_cloud_vault.h"
#include "history/file_voucher_history_store.h"
#include "journal/proxy_journal_outbox.h"
#include "platform/biometrics.h"
#include "platform/environment.h"
#include "platform/menu_bar_service.h"
#include "platform/review_prompt.h"
#include "platform/reviewer.h"
#include "state/app_controller.h"
#include "state/app_lifecycle.h"
#include "state/app_lock_switch.h"
#include "state/app_unlocked.h"
#include "state/cloud_settings_sync.h"
#include "state/language_controller.h"
#include "state/reachability_registry.h"
#include "storage/app_secure_store.h"
#include "storage/secure_profile_store.h"
#include "storage/secure_settings_store.h"
#include "storage/secure_wifi_password_store.h"
#include "storage/shared_directory.h"
#include "storage/sqlite_key_value_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSet>

namespace {

// One target per saved controller, made of host, API key and certificate fingerprint; controllers
// equal in all three collapse into one set entry.
QSet<ReachabilityTarget> savedTargets(const AppState& state)
{
    QSet<ReachabilityTarget> targets;
    for (const SavedController& controller : state.allControllers())
        targets.insert(ReachabilityTarget { controller.host, controller.apiKey, controller.certFingerprint });
    return targets;
}

// A file of that name in the folder of the file at path.
QCoro::Task<QString> besideFile(SqliteCloudStore::PathSource path, QString name)
{
    // The path source is awaited only here, so the folder is looked up when the lock path is asked
    // for; "C:/data/cloud.db" with "cloud-outbox.lock" gives "C:/data/cloud-outbox.lock".
    const QString file = co_await path();
    co_return QFileInfo(file).absolutePath() + QLatin1Char('/') + name;
}

} // namespace

// Both function providers copy the default into a shared object; the controller and reachability
// entries dereference it and keep their own copies.
const RegistryEntry<ClientFactory> clientFactoryProvider(
    "clientFactoryProvider", [](Registry&) { return std::make_shared<ClientFactory>(defaultClientFactory()); });

const RegistryEntry<DiscoverFn> discoverFnProvider(
    "discoverFnProvider", [](Registry&) { return std::make_shared<DiscoverFn>(defaultDiscoverFn()); });

const RegistryEntry<AppLifecycle> appLifecycleProvider(
    "appLifecycleProvider", [](Registry&) { return std::make_shared<AppLifecycle>(); });

const RegistryEntry<AppUnlocked> appUnlockedProvider(
    "appUnlockedProvider", [](Registry&) { return std::make_shared<AppUnlocked>(); });

const RegistryEntry<AppLockSwitch> appLockSwitchProvider(
    "appLockSwitchProvider", [](Registry&) { return std::make_shared<AppLockSwitch>(); });

const RegistryEntry<SettingsStore> settingsStoreProvider(
    "settingsStoreProvider", [](Registry&) -> std::shared_ptr<SettingsStore> {
        return std::make_shared<SecureSettingsStore>(appSecureStore());
    });

const RegistryEntry<ProfileStore> profileStoreProvider("profileStoreProvider",
    [](Registry&) -> std::shared_ptr<ProfileStore> { return std::make_shared<SecureProfileStore>(appSecureStore()); });

const RegistryEntry<WifiPasswordStore> wifiPasswordStoreProvider(
    "wifiPasswordStoreProvider", [](Registry&) -> std::shared_ptr<WifiPasswordStore> {
        return std::make_shared<SecureWifiPasswordStore>(appSecureStore());
    });

// Gives whatever windowsAppStore() returns; the vault entry calls windowsAppStore() directly
// rather than reading this entry.
const RegistryEntry<WindowsAppStore> windowsAppStoreProvider(
    "windowsAppStoreProvider", [](Registry&) { return windowsAppStore(); });

const RegistryEntry<CloudVault> cloudVaultProvider(
    "cloudVaultProvider", [](Registry& registry) -> std::shared_ptr<CloudVault> {
        // No file or network work here: the SQLite store asks for its path on its first operation.
        std::shared_ptr<WindowsAppStore> windowsStore = windowsAppStore();
        // With a Windows store, each call of the path source asks it for the database path;
        // otherwise the SQLite store's default path is used.
        SqliteCloudStore::PathSource path = windowsStore
            ? SqliteCloudStore::PathSource([windowsStore] { return windowsStore->cloudDatabasePath(); })
            : SqliteCloudStore::defaultPath();
        // Other instances of the application share the SQLite file, and with it the journal outboxes.
        HttpCloudVault::Options options;
        // The lambda keeps a copy of the path source, so the lock sits in the database's folder
        // and that folder is found only when the outbox wants its lock.
        options.outboxLockPath = [path] { return besideFile(path, QStringLiteral("cloud-outbox.lock")); };
        auto vault = HttpCloudVault::create(
            std::make_shared<CloudHttp>(), appSecureStore(), std::make_shared<SqliteCloudStore>(path), options);
        // Requests still in flight end with ClientClosed when the application goes.
        registry.onDispose([vault] { vault->close(); });
        return vault;
    });

const RegistryEntry<VoucherHistoryStore> voucherHistoryStoreProvider("voucherHistoryStoreProvider",
    [](Registry&) -> std::shared_ptr<VoucherHistoryStore> { return FileVoucherHistoryStore::platform(); });

const RegistryEntry<MenuBarService> menuBarServiceProvider("menuBarServiceProvider",
    [](Registry&) -> std::shared_ptr<MenuBarService> { return std::make_shared<NoopMenuBarService>(); });

const RegistryEntry<Biometrics> biometricsProvider(
    "biometricsProvider", [](Registry&) { return createDeviceBiometrics(); });

const RegistryEntry<Reviewer> reviewerProvider(
    "reviewerProvider", [](Registry&) -> std::shared_ptr<Reviewer> { return std::make_shared<StoreReviewer>(); });

// The review prompt shares the settings store with the controller and reads the version and the
// time through functions, at the moment it asks.
const RegistryEntry<ReviewPrompt> reviewPromptProvider("reviewPromptProvider", [](Registry& registry) {
    return std::make_shared<ReviewPrompt>(
        registry.read(settingsStoreProvider), registry.read(reviewerProvider),
        [] { return QCoreApplication::applicationVersion(); }, [] { return QDateTime::currentDateTime(); });
});

const RegistryEntry<ProxyJournalOutbox> proxyJournalOutboxProvider(
    "proxyJournalOutboxProvider", [](Registry& registry) {
        // The same stores as the vault's, for the life of the process.
        std::shared_ptr<CloudVault> vault = registry.read(cloudVaultProvider);
        // The key lock is placed in the application support folder from the process environment,
        // not in the vault's database folder.
        const std::shared_ptr<const platform::Environment> environment = platform::processEnvironment();
        // Beside the user's own data, like the history key's lock: processes that start together
        // take it before they read or create the key.
        const QString keyLock = joinPath(*environment, QString::fromStdU16String(environment->appSupportDirectory()),
            QStringLiteral("proxy-journal-key.lock"));
        // The outbox gets the vault's own secure and data stores, so reading this entry also
        // creates the vault.
        return ProxyJournalOutbox::create(vault->secureStore(), vault->dataStore(), keyLock);
    });

const RegistryEntry<LanguageController> languageProvider("languageProvider", [](Registry& registry) {
    // The language controller reads and writes its choice only through the settings store; a
    // nullopt code goes straight to setLanguage.
    std::shared_ptr<SettingsStore> settings = registry.read(settingsStoreProvider);
    return LanguageController::create({
        [settings] { return settings->getLanguage(); },
        [settings](std::optional<QString> code) { return settings->setLanguage(std::move(code)); },
    });
});

// The controller's now and timers keep their AppDependencies defaults; every other member is
// filled from the entries here or the process environment.
const RegistryEntry<AppController> appControllerProvider("appControllerProvider", [](Registry& registry) {
    AppDependencies dependencies;
    dependencies.clientFactory = *registry.read(clientFactoryProvider);
    dependencies.discover = *registry.read(discoverFnProvider);
    dependencies.profileStore = registry.read(profileStoreProvider);
    dependencies.wifiPasswordStore = registry.read(wifiPasswordStoreProvider);
    dependencies.cloudVault = registry.read(cloudVaultProvider);
    dependencies.lifecycle = registry.read(appLifecycleProvider);
    dependencies.settingsStore = registry.read(settingsStoreProvider);
    dependencies.historyStore = registry.read(voucherHistoryStoreProvider);
    dependencies.menuBarService = registry.read(menuBarServiceProvider);
    dependencies.reviewPrompt = registry.read(reviewPromptProvider);
    dependencies.cloudSettingsApplied = registry.read(cloudSettingsAppliedProvider);
    dependencies.proxyJournalOutbox = registry.read(proxyJournalOutboxProvider);
    dependencies.environment = platform::processEnvironment();
    auto controller = AppController::create(std::move(dependencies));
    registry.onDispose([controller] { controller->dispose(); });
    return controller;
});

const RegistryEntry<ReachabilityRegistry> reachabilityProvider("reachabilityProvider", [](Registry& registry) {
    auto controller = registry.read(appControllerProvider);
    // The probes get their own copy of the client factory and a plain pointer to the lifecycle
    // object held by its entry.
    auto probes = std::make_shared<ReachabilityRegistry>(
        *registry.read(clientFactoryProvider), registry.read(appLifecycleProvider).get());
    // Targets are set once from the current state before connecting, so probes exist even if the
    // state never changes.
    probes->setSavedTargets(savedTargets(controller->state()));
    // Every stateChanged recomputes the whole target set; with the probes as context object, Qt
    // drops the connection when they are destroyed, and the plain pointers keep neither object
    // alive.
    QObject::connect(controller.get(), &AppController::stateChanged, probes.get(),
        [probes = probes.get(), controller = controller.get()] {
            probes->setSavedTargets(savedTargets(controller->state()));
        });
    registry.onDispose([probes] { probes->dispose(); });
    return probes;
});
