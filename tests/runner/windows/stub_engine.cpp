/*
 * Implements the engine entry points that the runner links against. Its view controller writes
 * each event it sees to the report file and behaves as the command-line switches ask. The switches
 * are parsed once, on first use, from the process command line, and Report opens its file once in
 * append mode. Frames come from a private message posted to the view. The first frame resizes the
 * window, posts a font change and a second frame. The second frame can close the window. A message
 * hook logs how many controllers are alive when the quit message is retrieved.
 */
#include "stub_engine.h"

#include "engine.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

namespace engine {
class PluginRegistrar { };
} // namespace engine

namespace stub_engine {

namespace {

// A private message in the application range; ForceRedraw and the first frame post it to the view.
constexpr UINT kFrameMessage = WM_APP + 1;
constexpr const wchar_t* kViewClass = L"TessevoStubEngineView";

struct Switches {
    std::wstring report;
    bool failEngine = false;
    std::set<UINT> handled;
    UINT dpi = 96;
    bool closeAfterFirstFrame = false;
};

// Parsed once, from a static initialiser, on the first call; later changes to the command line are
// not seen.
const Switches& switches()
{
    static const Switches parsed = [] {
        Switches result;
        int count = 0;
        LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
        // Starts at 1 to skip the program name. A switch that needs a value is ignored when no
        // argument follows it, and unknown arguments are skipped.
        for (int index = 1; arguments && index < count; ++index) {
            const std::wstring argument = arguments[index];
            const bool hasValue = index + 1 < count;
            if (argument == L"--report" && hasValue)
                result.report = arguments[++index];
            else if (argument == L"--fail-engine")
                result.failEngine = true;
            else if (argument == L"--handle" && hasValue)
                result.handled.insert(static_cast<UINT>(std::wcstoul(arguments[++index], nullptr, 0)));
            else if (argument == L"--dpi" && hasValue)
                result.dpi = static_cast<UINT>(std::wcstoul(arguments[++index], nullptr, 10));
            else if (argument == L"--close-after-first-frame")
                result.closeAfterFirstFrame = true;
        }
        LocalFree(arguments);
        return result;
    }();
    return parsed;
}

// Turns each byte into two lowercase hex digits separated by spaces, so "ab" becomes "61 62". The
// four-character buffer holds the space, two digits and the terminator.
std::string hex(const std::string& bytes)
{
    std::string result;
    char digits[4];
    for (const unsigned char byte : bytes) {
        std::snprintf(digits, sizeof(digits), result.empty() ? "%02x" : " %02x", byte);
        result += digits;
    }
    return result;
}

std::string messageName(UINT message)
{
    char text[16];
    // Always at least four hex digits, so 5 becomes "0x0005", the same form that --handle takes.
    std::snprintf(text, sizeof(text), "0x%04x", message);
    return text;
}

std::string rectText(const RECT& rect)
{
    return std::to_string(rect.left) + " " + std::to_string(rect.top) + " " + std::to_string(rect.right) + " "
        + std::to_string(rect.bottom);
}

std::string sizeText(HWND window)
{
    RECT rect {};
    GetClientRect(window, &rect);
    return std::to_string(rect.right - rect.left) + "x" + std::to_string(rect.bottom - rect.top);
}

// Raised by each constructor and lowered by each destructor, so the quit report shows how many
// controllers outlive the loop.
int liveViewControllers = 0;

// Sees every message the loop retrieves, the quit message included.
LRESULT CALLBACK QuitWatch(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    // Only removals are counted, so a peek that leaves WM_QUIT in the queue does not write a
    // second line.
    if (code == HC_ACTION && wParam == PM_REMOVE && message->message == WM_QUIT)
        Report("quit view-controllers " + std::to_string(liveViewControllers));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class StubViewController final : public engine::ViewController {
public:
    // The project fields and arguments are reported before the failure switch is checked, so even
    // a failed start shows what the runner passed.
    StubViewController(int width, int height, const EngineProject& project)
    {
        ++liveViewControllers;
        Report("engine size " + std::to_string(width) + "x" + std::to_string(height));
        Report("project assets " + project.assetFolder);
        Report("project icu " + project.icuDataFile);
        Report("project library " + project.applicationLibrary);
        Report("project entry " + project.entryPoint());
        Report("args " + std::to_string(project.entryPointArguments.size()));
        for (const std::string& argument : project.entryPointArguments)
            Report("arg " + hex(argument));
        if (switches().failEngine) {
            Report("engine failed");
            // On failure neither flag is set, so HasEngine and HasView both return false and no
            // view exists.
            return;
        }
        m_engine = true;
        RegisterViewClass();
        // Parked under the message-only window until the runner makes it the content.
        m_view = CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, HWND_MESSAGE, nullptr,
            GetModuleHandleW(nullptr), nullptr);
        // Stores this pointer in the view so that ViewProc can reach the controller.
        SetWindowLongPtrW(m_view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~StubViewController() override
    {
        if (m_view) {
            // The pointer is cleared before the window is destroyed, so no frame message can reach
            // a controller that is being torn down.
            SetWindowLongPtrW(m_view, GWLP_USERDATA, 0);
            DestroyWindow(m_view);
        }
        --liveViewControllers;
        Report("engine stopped");
    }

    bool HasEngine() const override { return m_engine; }
    bool HasView() const override { return m_view != nullptr; }
    HWND ViewWindow() const override { return m_view; }
    engine::PluginRegistrar* GetRegistrarForPlugin(const std::string& name) override
    {
        Report("registrar " + name);
        // Every plugin name gets the same registrar.
        return &m_registrar;
    }
    void SetNextFrameCallback(std::function<void()> callback) override { m_nextFrame = std::move(callback); }
    // The frame is drawn only when the message loop delivers the posted message, never inside this
    // call.
    void ForceRedraw() override { PostMessageW(m_view, kFrameMessage, 0, 0); }
    std::optional<LRESULT> HandleTopLevelWindowProc(HWND, UINT message, WPARAM wParam, LPARAM) override
    {
        Report("offer " + messageName(message));
        // A nonzero wParam means the window is being shown, not hidden.
        if (message == WM_SHOWWINDOW && wParam)
            Report("shown");
        if (switches().handled.count(message)) {
            Report("handled " + messageName(message));
            // Returning a value marks the message as handled; nullopt leaves it to the runner.
            return 0;
        }
        return std::nullopt;
    }
    void ReloadSystemFonts() override { Report("fonts reloaded"); }

private:
    static void RegisterViewClass()
    {
        WNDCLASSW viewClass {};
        viewClass.lpfnWndProc = ViewProc;
        viewClass.hInstance = GetModuleHandleW(nullptr);
        viewClass.lpszClassName = kViewClass;
        // Called by every constructor. After the first call the class already exists and the call
        // fails, which is ignored.
        RegisterClassW(&viewClass);
    }
    static LRESULT CALLBACK ViewProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* that = reinterpret_cast<StubViewController*>(GetWindowLongPtrW(view, GWLP_USERDATA));
        // A frame message that arrives after the pointer was cleared falls through to the default
        // procedure.
        if (message == kFrameMessage && that) {
            that->DrawFrame();
            return 0;
        }
        return DefWindowProcW(view, message, wParam, lParam);
    }

    void DrawFrame()
    {
        HWND top = GetAncestor(m_view, GA_ROOT);
        ++m_frames;
        Report("frame " + std::to_string(m_frames) + " visible " + std::to_string(IsWindowVisible(top) ? 1 : 0));
        if (m_nextFrame) {
            // The callback is moved out and cleared before it runs, so it runs only once, and a
            // new callback set inside it is not wiped.
            auto callback = std::move(m_nextFrame);
            m_nextFrame = nullptr;
            callback();
            WINDOWPLACEMENT placement {};
            placement.length = sizeof(placement);
            GetWindowPlacement(top, &placement);
            RECT rect {};
            GetWindowRect(top, &rect);
            Report("after frame visible " + std::to_string(IsWindowVisible(top) ? 1 : 0) + " show "
                + std::to_string(placement.showCmd) + " rect " + rectText(rect));
        }
        if (m_frames == 1) {
            // A resize, a font change and one more frame, so the report shows how each is passed on.
            RECT rect {};
            GetWindowRect(top, &rect);
            // Grows the window by 100 by 50 from its current outer size, keeping its position,
            // z-order and activation.
            SetWindowPos(top, nullptr, 0, 0, rect.right - rect.left + 100, rect.bottom - rect.top + 50,
                SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            Report("resized client " + sizeText(top) + " content " + sizeText(m_view));
            PostMessageW(top, WM_FONTCHANGE, 0, 0);
            PostMessageW(m_view, kFrameMessage, 0, 0);
        } else if (m_frames == 2 && switches().closeAfterFirstFrame) {
            // Closed the way the user closes it; never destroyed from inside this object's own call.
            PostMessageW(top, WM_CLOSE, 0, 0);
        }
    }

    bool m_engine = false;
    HWND m_view = nullptr;
    int m_frames = 0;
    std::function<void()> m_nextFrame;
    engine::PluginRegistrar m_registrar;
};

} // namespace

void Report(const std::string& line)
{
    // Opened on the first call and kept open. With no --report path the file is null, and every
    // call returns at once. Binary append mode keeps line endings as written.
    static FILE* file = switches().report.empty() ? nullptr : _wfopen(switches().report.c_str(), L"ab");
    if (!file)
        return;
    std::fputs((line + "\n").c_str(), file);
    // Flushed after every line, so the report is complete even if the process ends abruptly.
    std::fflush(file);
}

} // namespace stub_engine

namespace engine {

std::unique_ptr<ViewController> CreateViewController(int width, int height, const EngineProject& project)
{
    // Installed once, for the thread that makes the first controller, and never removed.
    static const HHOOK watch = SetWindowsHookExW(WH_GETMESSAGE, stub_engine::QuitWatch, nullptr, GetCurrentThreadId());
    (void)watch;
    // The controller is always returned, even when the engine failed to start; callers must check
    // HasEngine and HasView.
    return std::make_unique<stub_engine::StubViewController>(width, height, project);
}

void RegisterPlugin(const std::string& registrarName, PluginRegistrar* registrar)
{
    stub_engine::Report("plugin " + registrarName + (registrar ? "" : " without registrar"));
}

UINT MonitorDpi(HMONITOR)
{
    // The monitor is ignored; every monitor reports the --dpi value, 96 by default.
    return stub_engine::switches().dpi;
}

void ResyncOutputStreams()
{
    stub_engine::Report("output resynchronised");
}

} // namespace engine
