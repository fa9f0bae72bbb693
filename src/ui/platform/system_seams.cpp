/*
 * Defines the registry entries for the system settings. Each factory makes the real system-backed
 * object: a palette-based colour scheme, the system's motion preference, its locales and a system
 * lock clock.
 */
#include "ui/platform/system_seams.h"

#include "platform/lock_clock.h"
#include "platform/motion_preference.h"
#include "platform/system_locales.h"
#include "ui/platform/palette_color_scheme.h"

// The scheme gets no parent, so the shared pointer alone owns it.
const RegistryEntry<ColorSchemeSource> colorSchemeProvider(
    "colorSchemeProvider", [](Registry&) { return std::make_shared<PaletteColorScheme>(); });
const RegistryEntry<MotionPreference> motionPreferenceProvider(
    "motionPreferenceProvider", [](Registry&) { return createSystemMotionPreference(); });
const RegistryEntry<SystemLocales> systemLocalesProvider(
    "systemLocalesProvider", [](Registry&) { return createSystemLocales(); });
const RegistryEntry<LockClock> lockClockProvider(
    "lockClockProvider", [](Registry&) { return std::make_shared<SystemLockClock>(); });
