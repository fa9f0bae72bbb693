#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

// The application's top-level window as the desktop services need it.
class HostWindow {
public:
    // Asked when the user requests the window to close; true cancels the request.
    using CloseListener = std::function<bool()>;

    virtual ~HostWindow() = default;

    // Returns an id for removeCloseListener.
    virtual int addCloseListener(CloseListener listener) = 0;
    virtual void removeCloseListener(int id) = 0;

    virtual bool isVisible() const = 0;
    virtual bool isFocused() const = 0;
    virtual bool isMinimized() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void restore() = 0;
    virtual void focus() = 0;
    // A close request like the user's own: the listeners may still cancel it.
    virtual void close() = 0;
};

// Raised when a desktop service needs the window before the application created it.
class HostWindowMissing : public std::runtime_error {
public:
    HostWindowMissing()
        : std::runtime_error("The application window is not available")
    {
    }
};
