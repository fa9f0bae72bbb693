#pragma once

#include "state/registry.h"

class McpController;
class McpServerVersion;
class McpSettingsStore;

// The MCP server's shared objects, created on their first read and kept for the registry's lifetime.

// The settings store over the process's secure store.
extern const RegistryEntry<McpSettingsStore> mcpSettingsStoreProvider;
// Whether this build offers the MCP server: it does, on every desktop it runs on.
extern const RegistryEntry<bool> mcpSupportedProvider;
// The application's version from the package information, "0.0.0" when that cannot be read.
extern const RegistryEntry<McpServerVersion> mcpServerVersionProvider;
// The one controller of the server. Reading it starts the server when the settings say enabled;
// disposing the registry closes the listener.
extern const RegistryEntry<McpController> mcpControllerProvider;
