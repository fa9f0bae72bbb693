#include "ui/root/placeholder_page.h"
#include "ui/root/screen_factory.h"

// Until the connect landing exists, the connect screen is a blank page.
QWidget* buildConnectPage(UiContext& context)
{
    Q_UNUSED(context);
    return new PlaceholderPage(QStringLiteral("placeholder-connect"));
}
