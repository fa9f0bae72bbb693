#pragma once

#include <chrono>
#include <memory>

// The two times the app lock compares after a stay in the background. The local time alone can be
// set back while the app is away, which would keep the lock open; the time since boot cannot, and
// it keeps counting while the computer sleeps, so a closed lid still re-locks. A monotonic clock
// that stops during a suspend (steady_clock, QElapsedTimer) would never see that sleep.
class LockClock {
public:
    virtual ~LockClock() = default;

    // The local time as microseconds since the epoch.
    virtual std::chrono::microseconds localNow() const = 0;
    // Microseconds since the computer started, including time spent asleep or hibernating.
    virtual std::chrono::microseconds sinceBootNow() const = 0;
};

// The computer's own clocks.
class SystemLockClock : public LockClock {
public:
    std::chrono::microseconds localNow() const override;
    std::chrono::microseconds sinceBootNow() const override;
};

// The time since boot, sleep included, of this platform (posix/ and win/ each define it).
std::chrono::microseconds timeSinceBoot();
