/*
 * Wraps one top-level Win32 window whose messages reach a virtual handler. Open registers the
 * shared class on demand and scales the requested frame for the DPI of the monitor nearest the
 * origin. It then creates the window hidden, sets the title bar theme and calls AfterCreate.
 * WindowProc ties the native window to its object at WM_NCCREATE and forwards later messages to
 * HandleMessage, which keeps the content child sized and focused. Dispose, reached from WM_DESTROY
 * or the destructor, runs BeforeDestroy and unregisters the class once no object is left.
 */
#include "win32_window.h"

#include "engine.h"

#include <dwmapi.h>

namespace {

constexpr const wchar_t* kClassName = L"TessevoRunnerWindow";
constexpr WORD kIconResource = 101;
// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers do not name it.
constexpr DWORD kDarkModeAttribute = 20;
constexpr const wchar_t* kPersonalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Counts window objects alive, not native windows; Dispose unregisters the class when it reaches
// zero.
int activeWindowCount = 0;

bool& classRegistered()
{
    static bool registered = false;
    return registered;
}

void RegisterWindowClass()
{
    WNDCLASSW windowClass {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = Win32Window::WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kIconResource));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    RegisterClassW(&windowClass);
    classRegistered() = true;
}

// Non-client areas follow the monitor's DPI on systems that have the call.
void EnableNonClientScaling(HWND window)
{
    // Looked up at run time so that systems without the function simply skip it.
    HMODULE user32 = LoadLibraryA("User32.dll");
    if (!user32)
        return;
    using Enable = BOOL(WINAPI*)(HWND);
    if (auto enable
        = reinterpret_cast<Enable>(reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling"))))
        enable(window);
    FreeLibrary(user32);
}

} // namespace

WindowAttributeSetter SetTitleBarAttribute = DwmSetWindowAttribute;

ScaledFrame ScaleForDpi(POINT origin, SIZE size, UINT dpi)
{
    // At 144 DPI the scale is 1.5: origin 10,10 and size 1280 by 720 become 15,15 and 1920 by
    // 1080.
    const double scale = dpi / 96.0;
    return ScaledFrame { static_cast<int>(origin.x * scale), static_cast<int>(origin.y * scale),
        static_cast<int>(size.cx * scale), static_cast<int>(size.cy * scale) };
}

std::optional<BOOL> DarkTitleBarFor(std::optional<DWORD> appsUseLightTheme)
{
    if (!appsUseLightTheme)
        return std::nullopt;
    // A zero light-theme value means dark apps, so the dark attribute is TRUE; any other value
    // gives FALSE.
    return *appsUseLightTheme == 0 ? TRUE : FALSE;
}

void ApplyTitleBarTheme(HWND window)
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status = RegGetValueW(
        HKEY_CURRENT_USER, kPersonalizeKey, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    // A missing key or value, or one that is not a DWORD, makes the read fail and leaves the title
    // bar alone.
    const std::optional<BOOL> dark
        = DarkTitleBarFor(status == ERROR_SUCCESS ? std::optional<DWORD>(value) : std::nullopt);
    if (!dark)
        return;
    const BOOL enabled = *dark;
    // Systems without the attribute refuse it; the title bar then keeps its look.
    SetTitleBarAttribute(window, kDarkModeAttribute, &enabled, sizeof(enabled));
}

Win32Window::Win32Window()
{
    ++activeWindowCount;
}

Win32Window::~Win32Window()
{
    --activeWindowCount;
    Dispose();
}

bool Win32Window::Open(const std::wstring& title, const Point& origin, const Size& size)
{
    // Reopening first tears down any earlier native window; the class stays registered because
    // this object still counts.
    Dispose();
    if (!classRegistered())
        RegisterWindowClass();

    const POINT point { origin.x, origin.y };
    // The window does not exist yet, so the DPI comes from the monitor nearest the origin.
    const UINT dpi = engine::MonitorDpi(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST));
    const ScaledFrame frame = ScaleForDpi(point, SIZE { size.width, size.height }, dpi);

    // Created hidden: a subclass shows it when it has something to show.
    HWND window = CreateWindowExW(0, kClassName, title.c_str(), WS_OVERLAPPEDWINDOW, frame.x, frame.y, frame.width,
        frame.height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        return false;
    ApplyTitleBarTheme(window);
    return AfterCreate();
}

bool Win32Window::Show()
{
    return ShowWindow(m_window, SW_SHOWNORMAL) != 0;
}

void Win32Window::Dispose()
{
    BeforeDestroy();
    if (m_window) {
        // Cleared before DestroyWindow: its WM_DESTROY calls Dispose again, which then finds no
        // window to destroy.
        HWND window = m_window;
        m_window = nullptr;
        DestroyWindow(window);
    }
    if (activeWindowCount == 0) {
        UnregisterClassW(kClassName, nullptr);
        classRegistered() = false;
    }
}

RECT Win32Window::ClientRect() const
{
    RECT rect {};
    GetClientRect(m_window, &rect);
    return rect;
}

void Win32Window::AttachContent(HWND content)
{
    m_content = content;
    SetParent(content, m_window);
    FitContent();
    SetFocus(m_content);
}

void Win32Window::FitContent()
{
    const RECT rect = ClientRect();
    MoveWindow(m_content, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

LRESULT CALLBACK Win32Window::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Before WM_NCCREATE the user data is still zero, so earlier messages go to DefWindowProc;
    // from here on each message reaches the object passed as the creation parameter.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* that = static_cast<Win32Window*>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(that));
        EnableNonClientScaling(window);
        that->m_window = window;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (auto* that = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return that->HandleMessage(window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        // The handle is already being destroyed, so it is cleared before Dispose to keep Dispose
        // from destroying it again.
        m_window = nullptr;
        Dispose();
        if (m_quitOnDestroy)
            PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        if (m_content)
            FitContent();
        return 0;
    case WM_ACTIVATE:
        if (m_content)
            SetFocus(m_content);
        return 0;
    case WM_DPICHANGED: {
        // lParam carries the rectangle the system proposes for the new DPI.
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
            suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        // Re-reads AppsUseLightTheme, so a light or dark switch that raises this message reaches
        // the title bar.
        ApplyTitleBarTheme(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
