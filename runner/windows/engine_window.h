#pragma once

// The main window: a top-level window that hosts the UI engine's view, registers the platform
// plug-ins and is shown once the engine has drawn its first frame.

#include "engine.h"
#include "win32_window.h"

#include <memory>

class EngineWindow : public Win32Window {
public:
    explicit EngineWindow(const EngineProject& project);
    ~EngineWindow() override;

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool AfterCreate() override;
    void BeforeDestroy() override;

private:
    EngineProject m_project;
    std::unique_ptr<engine::ViewController> m_viewController;
};
