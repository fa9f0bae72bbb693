/*
 * Two stateless helpers over the app state. profile returns a pointer into the state's proxy
 * configuration, so the pointer lasts only as long as that configuration. creatable combines the
 * state's flags and permissions for one preset's request.
 */
#include "ui/managed_proxy/managed_presets.h"

namespace managed_presets {

const ManagedClientProfile* profile(const AppState& state)
{
    if (state.proxyConfiguration && state.proxyConfiguration->profile)
        return &*state.proxyConfiguration->profile;
    return nullptr;
}

bool creatable(const AppState& state, const VoucherPreset& preset)
{
    return !state.creating && state.selectedSite && state.permitsCreateVouchers() && !state.refreshingProxyConfiguration
        && !state.proxyConfigurationError && !state.connecting && state.permitsRequest(preset.toRequest());
}

} // namespace managed_presets
