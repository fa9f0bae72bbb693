#include "ui/root/placeholder_page.h"
#include "ui/root/screen_factory.h"
#include "ui/shell/app_scaffold.h"

// Until the connect landing exists, the connect screen is a blank page in the scaffold.
QWidget* buildConnectPage(UiContext& context)
{
    return new AppScaffold(context, [] { return new PlaceholderPage(QStringLiteral("placeholder-connect")); });
}
