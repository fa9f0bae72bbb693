// WiFi networks and their passwords.

#include "state/app_controller.h"

// Filled by the WiFi operations; until then no networks are loaded.
QCoro::Task<void> AppController::loadWifiNetworks()
{
    co_return;
}
