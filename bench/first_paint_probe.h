#pragma once

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

// Seen from outside the program it measures: the first paint of a widget in a main window,
// timed from the moment the bench script started the process (BENCH_T0_NS, nanoseconds of the
// system clock). Prints "first_paint_ms <value>" and quits.
class FirstPaintProbe : public QObject {
public:
    FirstPaintProbe()
    {
        if (const char* t0 = std::getenv("BENCH_T0_NS"))
            m_startNs = std::strtoll(t0, nullptr, 10);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (qobject_cast<QMainWindow*>(widget->window())) {
                m_seen = true;
                const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                                     .count();
                std::printf("first_paint_ms %.3f\n", double(now - m_startNs) / 1e6);
                std::fflush(stdout);
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            }
        }
        return false;
    }

private:
    long long m_startNs = 0;
    bool m_seen = false;
};
