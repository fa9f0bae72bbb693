#pragma once

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QObject>
#include <QTimer>
#include <QVariantAnimation>

#include <chrono>
#include <cstdio>
#include <cstdlib>

// Seen from outside the program it measures: the first paint of a widget in a main window,
// timed from the moment the bench script started the process (BENCH_T0_NS, nanoseconds of the
// system clock). Prints "first_paint_ms <value>" and quits.
//
// Aimed at the landing instead, it jumps the splash's animation to its end as soon as the splash
// shows (the designed wait is not start-up work) and waits for the first paint inside the connect
// page's content (the onboarding pages or the connect landing, whichever the page shows), then
// prints "landing_paint_ms <value>" and quits.
class FirstPaintProbe : public QObject {
public:
    enum class Target { window, landing };

    explicit FirstPaintProbe(Target target = Target::window)
        : m_target(target)
    {
        if (const char* t0 = std::getenv("BENCH_T0_NS"))
            m_startNs = std::strtoll(t0, nullptr, 10);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_seen || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (m_target == Target::landing && event->type() == QEvent::Show
            && widget->objectName() == QLatin1String("splash"))
            QTimer::singleShot(0, widget, [widget] {
                if (auto* animation = widget->findChild<QVariantAnimation*>())
                    animation->setCurrentTime(animation->duration());
            });
        if (event->type() != QEvent::Paint || !qobject_cast<QMainWindow*>(widget->window()))
            return false;
        if (m_target == Target::landing && !insideConnectPage(widget))
            return false;
        m_seen = true;
        const auto now
            = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count();
        std::printf("%s %.3f\n", m_target == Target::window ? "first_paint_ms" : "landing_paint_ms",
            double(now - m_startNs) / 1e6);
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return false;
    }

private:
    // The connect page's gate paints its background before it knows what to show; what it then
    // shows is the landing.
    static bool insideConnectPage(const QWidget* widget)
    {
        for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
            if (parent->objectName() == QLatin1String("onboarding-gate"))
                return true;
        }
        return false;
    }

    Target m_target;
    long long m_startNs = 0;
    bool m_seen = false;
};
