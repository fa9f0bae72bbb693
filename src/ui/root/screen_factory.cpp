/*
 * Fills the standard factory with the three declared page builders.
 */
#include "ui/root/screen_factory.h"

ScreenFactory ScreenFactory::standard()
{
    return ScreenFactory { &buildConnectPage, &buildAddControllerPage, &buildHomePage };
}
