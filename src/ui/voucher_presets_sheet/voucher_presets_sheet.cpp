/*
 * Opens the voucher presets editor page, publishing through the platform's shortcut publisher by
 * default or through the one the caller gives.
 */
#include "ui/voucher_presets_sheet/voucher_presets_sheet.h"

#include "platform/preset_shortcuts.h"
#include "ui/voucher_presets_sheet/voucher_presets_view.h"

QCoro::Task<void> showVoucherPresetsSheet(QWidget* context)
{
    co_await showVoucherPresetsSheet(context, PresetPublisher(publishPresetShortcuts));
}

QCoro::Task<void> showVoucherPresetsSheet(QWidget* context, PresetPublisher publish)
{
    // The title and subtitle are passed as functions of the catalogue rather than as fixed texts.
    co_await showPresetEditor(
        context, [](const AppLocalizations& l10n) { return l10n.vpresetsTitle(); },
        [](const AppLocalizations& l10n) { return l10n.vpresetsSubtitlePlain(); },
        [publish](UiContext& ui) -> QWidget* { return new VoucherPresetsView(ui, publish); });
}
