#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class AppLifecycle;

// Tells the application's lifecycle when the main window goes to the background and comes back.
// The application is in the foreground while the window is shown, not minimised, and the system
// does not hide or suspend the application; a mere loss of focus to another application is not
// the background. Quitting reports detached.
class WindowLifecycle : public QObject {
    Q_OBJECT
public:
    WindowLifecycle(QWidget* window, std::shared_ptr<AppLifecycle> lifecycle);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report();

    QPointer<QWidget> m_window;
    std::shared_ptr<AppLifecycle> m_lifecycle;
    bool m_quitting = false;
};
