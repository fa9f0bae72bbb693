#pragma once

// Header-only, like the fixture that uses it: periodic timers that tick only when the test says.

#include "async/periodic_timer.h"

#include <QList>

#include <chrono>
#include <functional>
#include <memory>

namespace testsupport {

class FakeTimers {
public:
    struct Armed {
        std::chrono::milliseconds period;
        std::function<void()> tick;
        bool cancelled = false;
    };

    // Every timer started, in order; cancelled ones stay listed.
    QList<std::shared_ptr<Armed>> armed;

    TimerFactory factory()
    {
        return [this](std::chrono::milliseconds period, std::function<void()> tick) -> std::unique_ptr<PeriodicTimer> {
            auto timer = std::make_shared<Armed>(Armed { period, std::move(tick), false });
            armed.append(timer);
            return std::make_unique<Handle>(timer);
        };
    }

    // The timers not cancelled yet.
    QList<std::shared_ptr<Armed>> running() const
    {
        QList<std::shared_ptr<Armed>> live;
        for (const auto& timer : armed) {
            if (!timer->cancelled)
                live.append(timer);
        }
        return live;
    }

    // One period passes for every running timer.
    void tick()
    {
        for (const auto& timer : running())
            timer->tick();
    }

private:
    class Handle : public PeriodicTimer {
    public:
        explicit Handle(std::shared_ptr<Armed> timer)
            : m_timer(std::move(timer))
        {
        }
        ~Handle() override { cancel(); }
        void cancel() override { m_timer->cancelled = true; }

    private:
        std::shared_ptr<Armed> m_timer;
    };
};

} // namespace testsupport
