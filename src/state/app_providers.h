#pragma once

#include "api/client_factory.h"
#include "state/registry.h"

class AppController;
class AppLifecycle;
class AppUnlocked;
class CloudVault;
class LanguageController;
class ProfileStore;
class ReachabilityRegistry;
class SettingsStore;
class WifiPasswordStore;

// The application core's shared objects. Each is created on its first read and kept for the
// registry's lifetime; the scenario driver and tests replace entries before they are read.

extern const RegistryEntry<AppController> appControllerProvider;
extern const RegistryEntry<ClientFactory> clientFactoryProvider;
extern const RegistryEntry<DiscoverFn> discoverFnProvider;
extern const RegistryEntry<LanguageController> languageProvider;
extern const RegistryEntry<AppUnlocked> appUnlockedProvider;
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
