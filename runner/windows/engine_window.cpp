/*
 * Hosts the engine's view in a top-level window. Open creates the native window, then AfterCreate
 * builds a view controller sized to the client area, with the project's paths resolved under the
 * executable's folder. It then registers the platform plug-ins, makes the engine's view the
 * content and shows the window on the first frame. HandleMessage offers every message to the
 * engine first; the controller is released in BeforeDestroy and in the destructor.
 */
#include "engine_window.h"

#include "platform_plugins.h"
#include "project_paths.h"

#include <cstdio>
#include <stdexcept>

EngineWindow::EngineWindow(const EngineProject& project)
    : m_project(project)
{
}

EngineWindow::~EngineWindow()
{
    // Released here because the base destructor's Dispose cannot reach the BeforeDestroy override.
    m_viewController.reset();
}

bool EngineWindow::AfterCreate()
{
    if (!Win32Window::AfterCreate())
        return false;
    const RECT frame = ClientRect();
    try {
        m_viewController = engine::CreateViewController(
            frame.right - frame.left, frame.bottom - frame.top, ResolvedProject(m_project, ExecutableFolder()));
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "ovandrel: %s\n", error.what());
        return false;
    }
    if (!m_viewController->HasEngine() || !m_viewController->HasView())
        return false;
    RegisterPlatformPlugins(*m_viewController);
    AttachContent(m_viewController->ViewWindow());
    // Created hidden, the window appears with the first frame, so it never shows empty.
    m_viewController->SetNextFrameCallback([this] { Show(); });
    m_viewController->ForceRedraw();
    return true;
}

LRESULT EngineWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_viewController) {
        // A message the engine answers skips the base window's own handling.
        if (const std::optional<LRESULT> result
            = m_viewController->HandleTopLevelWindowProc(window, message, wParam, lParam))
            return *result;
    }
    if (message == WM_FONTCHANGE && m_viewController)
        m_viewController->ReloadSystemFonts();
    return Win32Window::HandleMessage(window, message, wParam, lParam);
}

void EngineWindow::BeforeDestroy()
{
    // Runs on WM_DESTROY, so the engine has stopped before the quit message reaches the loop.
    m_viewController.reset();
    Win32Window::BeforeDestroy();
}
