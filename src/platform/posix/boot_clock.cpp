#include "platform/lock_clock.h"

#include <time.h>

std::chrono::microseconds timeSinceBoot()
{
    // CLOCK_BOOTTIME is CLOCK_MONOTONIC plus the time the system was suspended.
    timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return std::chrono::seconds(now.tv_sec)
        + std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::nanoseconds(now.tv_nsec));
}
