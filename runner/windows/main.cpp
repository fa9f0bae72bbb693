// The Windows program: console output, COM, the project on the "data" folder next to the
// executable, the main window and the message loop until that window is destroyed.
#include "command_line.h"
#include "console.h"
#include "engine_window.h"

#include "app_info.h"

#include <windows.h>

#include <objbase.h>

#include <cstring>
#include <memory>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int)
{
    // Started from a console, the program writes to it; from the desktop only a debugger gets one.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        OpenDebugConsole();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    EngineProject project = EngineProject::onDataFolder('\\', {});
    project.entryPointArguments = Utf8CommandLineArguments();

    // The product name is ASCII: one UTF-16 unit per byte.
    const char* name = app_info::kProductName;
    const std::wstring title(name, name + std::strlen(name));
    auto window = std::make_unique<EngineWindow>(project);
    if (!window->Open(title, { 10, 10 }, { 1280, 720 }))
        return 1;
    window->SetQuitOnDestroy(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    CoUninitialize();
    window.reset();
    // Whatever code the quit message carries: the window was closed as it should be.
    return 0;
}
