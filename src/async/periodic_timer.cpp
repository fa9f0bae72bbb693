/*
 * Wraps a QTimer that starts in the constructor and calls the tick on every timeout. The factory
 * hands these out behind the PeriodicTimer interface, and destroying one stops its QTimer.
 */
#include "async/periodic_timer.h"

#include <QTimer>

namespace {

class QtPeriodicTimer : public PeriodicTimer {
public:
    QtPeriodicTimer(std::chrono::milliseconds period, std::function<void()> tick)
    {
        // Using the timer as the connection's context ends the connection when the timer is
        // destroyed.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(tick));
        m_timer.start(period);
    }
    void cancel() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

} // namespace

TimerFactory qtTimerFactory()
{
    return [](std::chrono::milliseconds period, std::function<void()> tick) -> std::unique_ptr<PeriodicTimer> {
        return std::make_unique<QtPeriodicTimer>(period, std::move(tick));
    };
}
