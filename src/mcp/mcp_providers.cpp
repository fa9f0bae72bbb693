#include "mcp/mcp_providers.h"

#include "mcp/mcp_settings.h"
#include "storage/app_secure_store.h"

const RegistryEntry<McpSettingsStore> mcpSettingsStoreProvider(
    "mcpSettingsStoreProvider", [](Registry&) { return std::make_shared<McpSettingsStore>(appSecureStore()); });
