#include "platform/lock_clock.h"

#include <windows.h>

std::chrono::microseconds timeSinceBoot()
{
    // GetTickCount64 counts the milliseconds since the system started, time spent in sleep and
    // hibernation included (QueryUnbiasedInterruptTime would leave those out, and the lock would
    // miss a closed lid). Its 10-16 ms steps are nothing against a one-minute limit.
    return std::chrono::milliseconds(GetTickCount64());
}
