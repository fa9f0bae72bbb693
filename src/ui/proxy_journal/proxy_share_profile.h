#pragma once

#include "models/profile.h"

#include <optional>

struct AppState;

// What "Share this proxy connection" hands on: the selected profile's id under the managing
// proxy's name, with the active controller as its one controller and nothing else (no cloud
// link, no active id, no last use, sync off), so the code carries that connection's token only
// and none of the profile's other controllers. None without a selected profile with a
// controller, or without a managed profile in the proxy's configuration.
std::optional<Profile> proxyShareProfile(const AppState& state);
