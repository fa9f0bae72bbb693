// The voucher proxy's configuration refresh.

#include "state/app_controller.h"

// Filled by the proxy refresh: a 30 s periodic refresh while a configuration and a client exist.
// Until then connects arm nothing.
void AppController::scheduleProxyRefresh()
{
    cancelRefreshTimer();
}
