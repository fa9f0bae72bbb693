#pragma once

#include "state/registry.h"

class ColorSchemeSource;
class LockClock;
class MotionPreference;
class SystemLocales;

// The system settings the root view follows, each replaceable by a test before it is first read:
// light or dark, reduced motion, the preferred languages, and the clocks of the app lock.
extern const RegistryEntry<ColorSchemeSource> colorSchemeProvider;
extern const RegistryEntry<MotionPreference> motionPreferenceProvider;
extern const RegistryEntry<SystemLocales> systemLocalesProvider;
extern const RegistryEntry<LockClock> lockClockProvider;
