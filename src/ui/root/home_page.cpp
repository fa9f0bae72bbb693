/*
 * Supplies the home screen: a new home shell on each call.
 */
#include "ui/root/screen_factory.h"
#include "ui/shell/home_shell.h"

QWidget* buildHomePage(UiContext& context)
{
    return new HomeShell(context);
}
