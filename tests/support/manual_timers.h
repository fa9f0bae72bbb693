/*
 * Each timer the factory makes is recorded in a shared list and stays there for good. Its Handle
 * only sets running to false on cancel or destruction, and fire ticks the running ones once.
 */
#pragma once

// Header-only: periodic timers that fire only when the test says so.

#include "state/periodic_timer.h"

#include <QList>

#include <chrono>
#include <functional>
#include <memory>

namespace testsupport {

class ManualTimers {
public:
    struct Timer {
        std::chrono::milliseconds period;
        std::function<void()> tick;
        bool running = true;
    };

    TimerFactory factory()
    {
        // The lambda captures the shared list, not this, so the factory keeps working after this
        // ManualTimers is gone.
        return [timers = m_timers](std::chrono::milliseconds period, std::function<void()> tick) {
            auto timer = std::make_shared<Timer>(Timer { period, std::move(tick) });
            timers->append(timer);
            return std::unique_ptr<PeriodicTimer>(new Handle(timer));
        };
    }

    // One period passes: every running timer ticks once.
    void fire()
    {
        // Fires from a copy, so a timer started by a tick is listed but doesn't tick this round. A
        // tick that cancels a later timer still stops it, since running is read at that timer's
        // turn.
        const QList<std::shared_ptr<Timer>> timers = *m_timers;
        for (const auto& timer : timers) {
            if (timer->running)
                timer->tick();
        }
    }
    int running() const
    {
        int count = 0;
        // Counts timers not yet cancelled, including those whose Handle was destroyed, which
        // counts as cancelled.
        for (const auto& timer : std::as_const(*m_timers))
            count += timer->running ? 1 : 0;
        return count;
    }
    const QList<std::shared_ptr<Timer>>& all() const { return *m_timers; }

private:
    class Handle : public PeriodicTimer {
    public:
        explicit Handle(std::shared_ptr<Timer> timer)
            : m_timer(std::move(timer))
        {
        }
        ~Handle() override { cancel(); }
        void cancel() override { m_timer->running = false; }

    private:
        std::shared_ptr<Timer> m_timer;
    };

    std::shared_ptr<QList<std::shared_ptr<Timer>>> m_timers = std::make_shared<QList<std::shared_ptr<Timer>>>();
};

} // namespace testsupport
