#include "ui/validity_presets_sheet/validity_presets_sheet.h"

QCoro::Task<void> showValidityPresetsSheet(QWidget* context)
{
    Q_UNUSED(context);
    co_return;
}
