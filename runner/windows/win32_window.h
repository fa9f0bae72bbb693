#pragma once

// The runner's top-level window: one window class per process, a native window created hidden at a
// position and size in logical pixels scaled for the monitor's DPI, one child window (the content)
// filling the client area, and a title bar that follows the system's light or dark setting.

#include <windows.h>

#include <optional>
#include <string>

// A position and a size in logical pixels scaled for a DPI (96 is 100 %), each value truncated
// toward zero.
struct ScaledFrame {
    int x;
    int y;
    int width;
    int height;
};
ScaledFrame ScaleForDpi(POINT origin, SIZE size, UINT dpi);

// The value for the dark title bar attribute from the system's "AppsUseLightTheme" value: none when
// the value is missing (the title bar keeps the system's look), else true exactly for 0.
std::optional<BOOL> DarkTitleBarFor(std::optional<DWORD> appsUseLightTheme);

// Sets a window attribute; DwmSetWindowAttribute unless a test replaces it.
using WindowAttributeSetter = HRESULT(WINAPI*)(HWND window, DWORD attribute, LPCVOID value, DWORD size);
extern WindowAttributeSetter SetTitleBarAttribute;

// Reads the light or dark setting again and applies it to the window's title bar.
void ApplyTitleBarTheme(HWND window);

class Win32Window {
public:
    struct Point {
        int x;
        int y;
    };
    struct Size {
        int width;
        int height;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the native window, hidden. False when it cannot be created or AfterCreate refuses.
    bool Open(const std::wstring& title, const Point& origin, const Size& size);
    // Shows the window in the normal state; true when it was visible before.
    bool Show();
    // Runs BeforeDestroy, destroys the native window and, when no window object is left,
    // unregisters the class.
    void Dispose();

    HWND GetHandle() const { return m_window; }
    RECT ClientRect() const;
    void SetQuitOnDestroy(bool quitOnDestroy) { m_quitOnDestroy = quitOnDestroy; }
    // Makes the child the content: it fills the client area and takes the focus.
    void AttachContent(HWND content);

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual bool AfterCreate() { return true; }
    virtual void BeforeDestroy() { }

private:
    void FitContent();

    bool m_quitOnDestroy = false;
    HWND m_window = nullptr;
    HWND m_content = nullptr;
};
