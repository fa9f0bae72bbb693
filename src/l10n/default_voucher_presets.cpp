/*
 * Builds the built-in voucher presets, taking their four labels from the given catalogue.
 */
#include "l10n/default_voucher_presets.h"

QList<VoucherPreset> defaultVoucherPresets(const AppLocalizations& l10n)
{
    const BuiltInPresetLabels labels { l10n.presetHourGuest(), l10n.presetDayPass(), l10n.presetWeekPass(),
        l10n.presetConference() };
    return defaultVoucherPresets(labels);
}
