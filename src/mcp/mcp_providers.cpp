/*
 * Registers the MCP server's shared objects in the registry. The controller entry reads the other
 * three, so the first read of it builds the settings store, the support flag and the version
 * source, then ties the controller's shutdown to the registry's disposal.
 */
#include "mcp/mcp_providers.h"

#include "mcp/mcp_controller.h"
#include "mcp/mcp_settings.h"
#include "platform/package_info.h"
#include "storage/app_secure_store.h"

namespace {

class PackageVersion : public McpServerVersion {
public:
    QCoro::Task<QString> version() override
    {
        QString version;
        // An exception of any type from reading the package information is swallowed, so this task
        // never fails; an empty version falls back to "0.0.0" as well.
        try {
            version = packageInfo().version;
        } catch (...) {
            version.clear();
        }
        co_return version.isEmpty() ? QStringLiteral("0.0.0") : version;
    }
};

} // namespace

const RegistryEntry<McpSettingsStore> mcpSettingsStoreProvider(
    "mcpSettingsStoreProvider", [](Registry&) { return std::make_shared<McpSettingsStore>(appSecureStore()); });

const RegistryEntry<bool> mcpSupportedProvider(
    "mcpSupportedProvider", [](Registry&) { return std::make_shared<bool>(true); });

const RegistryEntry<McpServerVersion> mcpServerVersionProvider("mcpServerVersionProvider",
    [](Registry&) -> std::shared_ptr<McpServerVersion> { return std::make_shared<PackageVersion>(); });

const RegistryEntry<McpController> mcpControllerProvider("mcpControllerProvider", [](Registry& registry) {
    const bool supported = *registry.read(mcpSupportedProvider);
    auto controller = McpController::create(registry.read(mcpSettingsStoreProvider), supported,
        registry.read(mcpServerVersionProvider), QPointer<Registry>(&registry));
    // The hook holds only a weak pointer, so it does not keep the controller alive; if the
    // controller is already gone at disposal, nothing runs.
    registry.onDispose([weak = std::weak_ptr<McpController>(controller)] {
        if (const auto controller = weak.lock())
            controller->shutDown();
    });
    // Loading starts only when the build supports the server; otherwise the controller is returned
    // without loading.
    if (supported)
        controller->startLoading();
    return controller;
});
