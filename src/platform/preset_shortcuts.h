#pragma once

#include "models/voucher_preset.h"

#include <QCoroTask>
#include <QList>

// Offers the voucher presets as shortcuts of the platform's launcher. This desktop has no such
// facility: the call completes at once and does nothing.
QCoro::Task<> publishPresetShortcuts(QList<VoucherPreset> consoles = {});
