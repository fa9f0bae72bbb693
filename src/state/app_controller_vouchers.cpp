// Listing, creating and revoking vouchers.

#include "state/app_controller.h"

// Filled by the voucher operations; until then the vouchers tab stays empty.
QCoro::Task<void> AppController::loadVouchers()
{
    co_return;
}
