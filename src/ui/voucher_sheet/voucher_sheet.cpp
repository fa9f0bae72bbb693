#include "ui/voucher_sheet/voucher_sheet.h"

QCoro::Task<void> showVoucherSheet(QWidget* context, Voucher voucher, std::function<void()> revoke)
{
    Q_UNUSED(context);
    Q_UNUSED(voucher);
    Q_UNUSED(revoke);
    co_return;
}
