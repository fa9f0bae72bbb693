/*
 * Wall-clock time truncated to microseconds since the epoch, and the platform's boot clock passed
 * straight through.
 */
#include "platform/lock_clock.h"

std::chrono::microseconds SystemLockClock::localNow() const
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
}

std::chrono::microseconds SystemLockClock::sinceBootNow() const
{
    return timeSinceBoot();
}
