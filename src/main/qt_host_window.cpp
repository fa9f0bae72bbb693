#include "main/qt_host_window.h"

#include <QApplication>
#include <QCloseEvent>

QtHostWindow::QtHostWindow(QWidget* window)
    : m_window(window)
{
    m_window->installEventFilter(this);
}

std::shared_ptr<HostWindow> QtHostWindow::find()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("main-window"))
            return std::make_shared<QtHostWindow>(widget);
    return nullptr;
}

int QtHostWindow::addCloseListener(CloseListener listener)
{
    m_listeners.insert(++m_lastId, std::move(listener));
    return m_lastId;
}

void QtHostWindow::removeCloseListener(int id)
{
    m_listeners.remove(id);
}

bool QtHostWindow::isVisible() const
{
    return m_window && m_window->isVisible();
}

bool QtHostWindow::isFocused() const
{
    return m_window && m_window->isActiveWindow();
}

bool QtHostWindow::isMinimized() const
{
    return m_window && m_window->isMinimized();
}

void QtHostWindow::show()
{
    if (m_window)
        m_window->show();
}

void QtHostWindow::hide()
{
    if (m_window)
        m_window->hide();
}

void QtHostWindow::restore()
{
    if (m_window)
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
}

void QtHostWindow::focus()
{
    if (!m_window)
        return;
    m_window->raise();
    m_window->activateWindow();
}

void QtHostWindow::close()
{
    // Closing a hidden window does not count as closing the last window, so Qt would keep
    // running after "Quit" from the tray: the application is ended here instead.
    if (m_window && m_window->close())
        QCoreApplication::quit();
}

bool QtHostWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Close) {
        // A copy: a listener may remove itself while the request is being decided.
        const QMap<int, CloseListener> listeners = m_listeners;
        for (const CloseListener& listener : listeners) {
            if (listener()) {
                event->ignore();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
