#pragma once

#include "l10n/app_localizations.h"
#include "models/voucher_preset.h"

#include <QList>

// The four built-in presets with their labels in the catalogue's language.
QList<VoucherPreset> defaultVoucherPresets(const AppLocalizations& l10n);
