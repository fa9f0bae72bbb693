#pragma once

#include "api/client_factory.h"
#include "state/registry.h"

class AppController;
class AppLifecycle;
class AppLockSwitch;
class AppUnlocked;
class Biometrics;
class CloudVault;
class LanguageController;
class MenuBarService;
class ProfileStore;
class ProxyJournalOutbox;
class ReachabilityRegistry;
class ReviewPrompt;
class Reviewer;
class SettingsStore;
class VoucherHistoryStore;
class WifiPasswordStore;
class WindowsAppStore;

// The application core's shared objects. Each is created on its first read and kept for the
// registry's lifetime; the scenario driver and tests replace entries before they are read.

extern const RegistryEntry<AppController> appControllerProvider;
extern const RegistryEntry<ClientFactory> clientFactoryProvider;
extern const RegistryEntry<DiscoverFn> discoverFnProvider;
extern const RegistryEntry<LanguageController> languageProvider;
extern const RegistryEntry<AppUnlocked> appUnlockedProvider;
// Changes of the stored app lock flag, announced by the settings once stored.
extern const RegistryEntry<AppLockSwitch> appLockSwitchProvider;
// One probe per target, kept with its timer and client for the registry's lifetime.
extern const RegistryEntry<ReachabilityRegistry> reachabilityProvider;
// Foreground and background; inert until the desktop shell reports to it.
extern const RegistryEntry<AppLifecycle> appLifecycleProvider;

// The stores over the process's secure store.
extern const RegistryEntry<SettingsStore> settingsStoreProvider;
extern const RegistryEntry<ProfileStore> profileStoreProvider;
extern const RegistryEntry<WifiPasswordStore> wifiPasswordStoreProvider;
// The cloud vault: the process's secure store and the SQLite store for encrypted cloud data.
extern const RegistryEntry<CloudVault> cloudVaultProvider;
// The process's secure store as the Windows store, whose storage the settings switch between the
// user's own and one shared by every user of the computer; none where the store is another.
extern const RegistryEntry<WindowsAppStore> windowsAppStoreProvider;
// The history store of the application: the history folders and this computer's key source.
extern const RegistryEntry<VoucherHistoryStore> voucherHistoryStoreProvider;

// The desktop services. The tray needs the application's window and widgets, which the core does
// not link: the application's entry point puts the desktop tray in place, and a registry without
// it (a test's, a headless run's) has a tray mode that does nothing.
extern const RegistryEntry<MenuBarService> menuBarServiceProvider;
extern const RegistryEntry<Biometrics> biometricsProvider;
extern const RegistryEntry<Reviewer> reviewerProvider;
// Versioned by QCoreApplication::applicationVersion, which the entry point sets.
extern const RegistryEntry<ReviewPrompt> reviewPromptProvider;
// The proxy journal outbox over the vault's secure store (its key) and data store (its queues).
extern const RegistryEntry<ProxyJournalOutbox> proxyJournalOutboxProvider;
