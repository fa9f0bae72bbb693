#pragma once

#include "state/registry.h"

class McpSettingsStore;

// The MCP server's shared objects, created on their first read and kept for the registry's lifetime.

// The settings store over the process's secure store.
extern const RegistryEntry<McpSettingsStore> mcpSettingsStoreProvider;
