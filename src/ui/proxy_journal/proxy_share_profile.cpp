/*
 * Builds a new Profile and sets only its id, name, sync flag and controller list, so every other
 * field keeps the Profile default.
 */
#include "ui/proxy_journal/proxy_share_profile.h"

#include "state/app_state.h"

std::optional<Profile> proxyShareProfile(const AppState& state)
{
    const std::optional<Profile> selected = state.selectedProfile();
    if (!selected || !state.proxyConfiguration || !state.proxyConfiguration->profile)
        return std::nullopt;
    // Without an active controller there is no connection to share.
    const std::optional<SavedController> active = selected->activeController();
    if (!active)
        return std::nullopt;
    Profile shared;
    shared.id = selected->id;
    // The managing proxy's profile name is used, not the selected profile's own name.
    shared.name = state.proxyConfiguration->profile->name;
    shared.proxySync = false;
    shared.controllers = { *active };
    return shared;
}
