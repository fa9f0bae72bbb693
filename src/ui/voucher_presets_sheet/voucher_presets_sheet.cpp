#include "ui/voucher_presets_sheet/voucher_presets_sheet.h"

QCoro::Task<void> showVoucherPresetsSheet(QWidget* context)
{
    Q_UNUSED(context);
    co_return;
}
