/*
 * Opens the preset editor dialog with the validity title and subtitle and a ValidityPresetsView as
 * its body, finishing when the dialog closes.
 */
#include "ui/validity_presets_sheet/validity_presets_sheet.h"

#include "ui/validity_presets_sheet/preset_editor_parts.h"
#include "ui/validity_presets_sheet/validity_presets_view.h"

QCoro::Task<void> showValidityPresetsSheet(QWidget* context)
{
    co_await showPresetEditor(
        context, [](const AppLocalizations& l10n) { return l10n.presetsValidityTitle(); },
        [](const AppLocalizations& l10n) { return l10n.presetsValiditySubtitle(); },
        [](UiContext& ui) -> QWidget* { return new ValidityPresetsView(ui); });
}
