// Settings, tray mode and cloud profiles.

#include "state/app_controller.h"

// Filled by the cloud profile operations; until then the cloud's form is taken as it is (the
// disabled vault never gets this far).
QCoro::Task<Profile> AppController::installCloudProfile(Profile profile, bool remote)
{
    Q_UNUSED(remote);
    co_return profile;
}
