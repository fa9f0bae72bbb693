#include "state/connection_setup.h"
#include "ui/root/screen_factory.h"
#include "ui/screens/setup/add_controller_screen.h"

// Every set-up object gets a page of its own: a new set-up starts from fresh fields.
QWidget* buildAddControllerPage(UiContext& context, std::shared_ptr<const ConnectionSetup> setup)
{
    return new AddControllerScreen(context, std::move(setup));
}
