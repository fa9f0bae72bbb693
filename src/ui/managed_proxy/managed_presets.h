#pragma once

#include "models/managed_client_profile.h"
#include "models/voucher_preset.h"
#include "state/app_state.h"

// What the create screens read of a managing proxy's profile.
namespace managed_presets {

// The managed profile of the proxy configuration, when it carries one.
const ManagedClientProfile* profile(const AppState& state);

// Whether a button that creates straight from this preset may be used now: nothing being
// created, a site, the create permission, no configuration refresh or error, no connect in
// progress, and a request the proxy policy accepts.
bool creatable(const AppState& state, const VoucherPreset& preset);

} // namespace managed_presets
