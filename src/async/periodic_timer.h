#pragma once

#include <chrono>
#include <functional>
#include <memory>

// A running periodic timer; destroying it cancels it too.
class PeriodicTimer {
public:
    virtual ~PeriodicTimer() = default;
    virtual void cancel() = 0;
};

// Starts a timer that calls `tick` every `period` until cancelled. Tests give one they tick by hand.
using TimerFactory
    = std::function<std::unique_ptr<PeriodicTimer>(std::chrono::milliseconds period, std::function<void()> tick)>;

// QTimer on the calling thread.
TimerFactory qtTimerFactory();
