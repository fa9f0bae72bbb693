/*
 * Fakes for four platform seams whose answers are plain public fields a test sets. setDark and
 * change also emit changed, so listeners react as they would to a system event. Writing the fields
 * directly changes the answer silently.
 */
#pragma once

#include "platform/color_scheme_source.h"
#include "platform/lock_clock.h"
#include "platform/motion_preference.h"
#include "platform/system_locales.h"

#include <QStringList>

#include <chrono>

namespace testsupport {

// Clocks the test sets by hand.
class FakeLockClock : public LockClock {
public:
    // Both clocks stay fixed until the test moves them, and they are independent, so one can jump
    // without the other.
    std::chrono::microseconds local { 1'780'000'000'000'000 };
    std::chrono::microseconds sinceBoot { 3'600'000'000 };

    std::chrono::microseconds localNow() const override { return local; }
    std::chrono::microseconds sinceBootNow() const override { return sinceBoot; }
};

class FakeColorScheme : public ColorSchemeSource {
public:
    bool dark = false;

    bool isDark() const override { return dark; }
    void setDark(bool value)
    {
        dark = value;
        // Emits even when the value is unchanged.
        emit changed();
    }
};

class FakeMotionPreference : public MotionPreference {
public:
    bool reduced = false;

    bool reducedMotion() const override { return reduced; }
};

// The system's preferred languages; change() stands for a locale-change event.
class FakeSystemLocales : public SystemLocales {
public:
    QStringList languages { QStringLiteral("en-US") };

    QStringList uiLanguages() const override { return languages; }
    void change(const QStringList& next)
    {
        languages = next;
        // Replaces the whole list before emitting, so a listener reading uiLanguages sees the new
        // one.
        emit changed();
    }
};

} // namespace testsupport
