#pragma once

#include "platform/environment.h"
#include "storage/key_value_store.h"
#include "storage/windows_app_store.h"

#include <memory>

// The file name of the legacy per-user store that earlier versions kept in the
// application-support folder; it is imported once and then deleted.
inline constexpr char kLegacyStoreFileName[] = "secure_storage.dat";
inline constexpr char kCredentialTargetPrefix[] = "Tessevo/";

// The process's one key-value store. The first call builds it (reading only the
// environment) and every later call returns the same object. Call it first on the UI thread.
std::shared_ptr<KeyValueStore> appSecureStore();
// The same object, typed as the Windows application store (always that, in this application).
std::shared_ptr<WindowsAppStore> windowsAppStore();

// Builds the stack over the given environment and vault, for the process store and for tests.
std::shared_ptr<WindowsAppStore> buildWindowsAppStore(std::shared_ptr<const platform::Environment> environment,
    std::shared_ptr<platform::CredentialVault> vault, std::shared_ptr<SharedStore> shared);
