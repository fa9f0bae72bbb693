#include "state/connection_setup.h"
#include "ui/root/placeholder_page.h"
#include "ui/root/screen_factory.h"

// Until the add-controller flow exists, every set-up shows a blank page of its own.
QWidget* buildAddControllerPage(UiContext& context, std::shared_ptr<const ConnectionSetup> setup)
{
    Q_UNUSED(context);
    Q_UNUSED(setup);
    return new PlaceholderPage(QStringLiteral("placeholder-add-controller"));
}
