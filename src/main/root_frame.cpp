/*
 * Gathers the registry, its app controller, a localization scope and Qt clipboard and URL services
 * into one UiServices, builds the frame over them and puts the root view inside.
 */
#include "main/root_frame.h"

#include "l10n/localization_scope.h"
#include "state/app_controller.h"
#include "state/app_providers.h"
#include "state/registry.h"
#include "ui/platform/qt_clipboard.h"
#include "ui/platform/qt_url_launcher.h"
#include "ui/root/ovandrel.h"
#include "ui/widgets/app_frame.h"

AppFrame* buildRootFrame(Registry* registry)
{
    // Every view lives in the frame; the root view chooses its locale and theme.
    auto* localization = new LocalizationScope(registry);
    UiServices services;
    services.registry = registry;
    services.controller = registry->read(appControllerProvider);
    services.localization = localization;
    services.clipboard = std::make_shared<QtClipboard>();
    services.urlLauncher = std::make_shared<QtUrlLauncher>();
    auto* frame = new AppFrame(std::move(services));
    // The root view takes the finished frame, so it is built only after the frame has its
    // services.
    frame->setContent(new Ovandrel(*frame));
    return frame;
}
