#include "main/entry.h"

#include "async/spawn.h"
#include "l10n/locale_lookup.h"
#include "main/after_first_paint.h"
#include "main/main_window.h"
#include "main/process_identity.h"
#include "main/qt_host_window.h"
#include "main/qt_tray_facility.h"
#include "main/root_frame.h"
#include "main/window_lifecycle.h"
#include "mcp/mcp_controller.h"
#include "mcp/mcp_providers.h"
#include "platform/desktop_tray_service.h"
#include "platform/watch_bridge.h"
#include "state/app_controller.h"
#include "state/app_lifecycle.h"
#include "state/app_providers.h"
#include "state/registry.h"
#include "ui/widgets/app_fonts.h"
#include "ui/widgets/app_frame.h"

#include <QCoreApplication>

int tessevo_main(int argc, const char* const* argv)
{
    // The arguments are accepted for symmetry with the runner; the application takes no options.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    setProcessIdentity();

    // Owned by the application for its whole life; Qt quits when it closes.
    auto* window = new MainWindow();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showCentred();

    // The shared objects live as long as the application object; their entries are created when
    // the views first read them, and disposed in reverse order when the application ends.
    auto* registry = new Registry(QCoreApplication::instance());
    // Only the application has the widgets the tray is made of; the tray takes the main window at
    // its first use.
    registry->override(menuBarServiceProvider, [](Registry&) -> std::shared_ptr<MenuBarService> {
        return std::make_shared<DesktopTrayService>(
            [] { return QtHostWindow::find(); }, std::make_shared<QtTrayFacility>(), [] { return systemL10n(); });
    });
    new WindowLifecycle(window, registry->read(appLifecycleProvider));

    // The first frames (the empty page, then the splash's logo) draw no text, and the font
    // database's start-up is the dearest part of the first one; the lock page registers the
    // fonts itself should it come first.
    afterFirstPaint(window, [] { app_fonts::registerBundledFonts(app_fonts::bundledFontDir()); });
    window->setCentralWidget(buildRootFrame(registry));

    // Other platforms link a companion watch application here; this desktop has none.
    WatchBridge watchBridge;
    spawn(watchBridge.registerBridge(), "registering the watch bridge");

    // Created here, not by a screen: when the user has switched the MCP server on, it runs from
    // launch, also while the window is hidden in the tray.
    registry->read(mcpControllerProvider);
    return 0;
}
