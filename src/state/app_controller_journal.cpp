// Recording vouchers into the journals and the local history.

#include "state/app_controller.h"

// Filled by the recording; until then nothing is recorded.
void AppController::recordHistory(VoucherHistoryAction action, const QList<Voucher>& vouchers)
{
    Q_UNUSED(action);
    Q_UNUSED(vouchers);
}

void AppController::recordObserved(const Site& site, const QList<Voucher>& vouchers)
{
    Q_UNUSED(site);
    Q_UNUSED(vouchers);
}
