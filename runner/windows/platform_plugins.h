#pragma once

// The seven platform plug-ins the application library reaches through the engine's channels.

#include "engine.h"

#include <array>

// Registrar names, in the order they are registered.
inline constexpr std::array<const char*, 7> kPlatformPluginNames { "file_selector", "secure_storage", "local_auth",
    "printing", "share", "system_tray", "url_launcher" };

// For each plug-in in order: asks the engine for its registrar, then registers the plug-in with it.
void RegisterPlatformPlugins(engine::ViewController& engine);
