#include "ui/root/placeholder_page.h"
#include "ui/root/screen_factory.h"

// Until the home shell exists, the home screen is a blank page.
QWidget* buildHomePage(UiContext& context)
{
    Q_UNUSED(context);
    return new PlaceholderPage(QStringLiteral("placeholder-home"));
}
