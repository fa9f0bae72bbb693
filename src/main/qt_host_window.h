#pragma once

#include "platform/host_window.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

// The application's top-level widget as the desktop services' host window. Close requests
// are caught in an event filter so listeners can cancel them before the widget sees them.
class QtHostWindow : public QObject, public HostWindow {
    Q_OBJECT
public:
    explicit QtHostWindow(QWidget* window);

    // The main window ("main-window") among the application's top-level widgets, or none.
    static std::shared_ptr<HostWindow> find();

    int addCloseListener(CloseListener listener) override;
    void removeCloseListener(int id) override;
    bool isVisible() const override;
    bool isFocused() const override;
    bool isMinimized() const override;
    void show() override;
    void hide() override;
    void restore() override;
    void focus() override;
    void close() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    QMap<int, CloseListener> m_listeners;
    int m_lastId = 0;
};
