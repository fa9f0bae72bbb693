/*
 * Turns window events and application state changes into resumed or paused reports for the
 * lifecycle, and into one detached report once quitting starts, after which nothing more is
 * reported.
 */
#include "main/window_lifecycle.h"

#include "state/app_lifecycle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

// Parented to the window, so the filter and its connections go away when the window is deleted.
WindowLifecycle::WindowLifecycle(QWidget* window, std::shared_ptr<AppLifecycle> lifecycle)
    : QObject(window)
    , m_window(window)
    , m_lifecycle(std::move(lifecycle))
{
    window->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &WindowLifecycle::report);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        // Set before the detached report, so later events such as the window hiding during
        // shutdown cannot report paused after it.
        m_quitting = true;
        m_lifecycle->report(AppLifecycle::State::detached);
    });
}

bool WindowLifecycle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
        case QEvent::WindowActivate:
            report();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowLifecycle::report()
{
    if (m_quitting || !m_window)
        return;
    // The tray's menu can make the application active while the window stays hidden: the window
    // decides, and the application state only when it says hidden or suspended.
    const Qt::ApplicationState application = QGuiApplication::applicationState();
    // Example: a visible, unminimised window while the application is merely inactive counts as
    // resumed; minimising it gives paused.
    const bool foreground = m_window->isVisible() && !m_window->isMinimized() && application != Qt::ApplicationHidden
        && application != Qt::ApplicationSuspended;
    m_lifecycle->report(foreground ? AppLifecycle::State::resumed : AppLifecycle::State::paused);
}
