/*
 * Completes at once without publishing any shortcuts.
 */
#include "platform/preset_shortcuts.h"

QCoro::Task<> publishPresetShortcuts(QList<VoucherPreset> consoles)
{
    Q_UNUSED(consoles);
    co_return;
}
