#pragma once

// The UI engine as the runner sees it: a view controller that runs the engine on a project and
// owns its view (a child window), plus the two process-wide services the runner calls. The
// functions are defined by whichever engine the program is linked with, so the same runner
// sources build against a stand-in engine in the tests.

#include "engine_project.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// The engine's handle through which one plug-in reaches the engine's channels.
class PluginRegistrar;

class ViewController {
public:
    virtual ~ViewController() = default; // shuts the engine down

    // False when the engine, or its view, could not be started.
    virtual bool HasEngine() const = 0;
    virtual bool HasView() const = 0;
    virtual HWND ViewWindow() const = 0;

    virtual PluginRegistrar* GetRegistrarForPlugin(const std::string& registrarName) = 0;

    // Called once, on the UI thread, after the engine has drawn its next frame.
    virtual void SetNextFrameCallback(std::function<void()> callback) = 0;
    // Draws a frame even when the application has not asked for one.
    virtual void ForceRedraw() = 0;

    // A message of the top-level window, offered to the engine first: its result when the engine
    // handled it, else none.
    virtual std::optional<LRESULT> HandleTopLevelWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
        = 0;
    virtual void ReloadSystemFonts() = 0;
};

// Starts the engine on the project (whose paths are absolute by then) with a view of the given
// size in physical pixels. Never null: a failed start is reported by HasEngine / HasView.
std::unique_ptr<ViewController> CreateViewController(int width, int height, const EngineProject& project);

// Runs the registration entry point of the plug-in library behind the registrar name.
void RegisterPlugin(const std::string& registrarName, PluginRegistrar* registrar);

// The DPI of a monitor (96 is 100 %).
UINT MonitorDpi(HMONITOR monitor);

// After the process's standard handles changed: the engine's own output follows them.
void ResyncOutputStreams();

} // namespace engine
