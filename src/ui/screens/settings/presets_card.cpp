/*
 * Builds a card with two clickable rows and a divider between them. Each click starts the matching
 * presets sheet as a spawned task. sync re-applies the localised titles and subtitles whenever the
 * watched state changes, so the rows follow a language switch.
 */
#include "ui/screens/settings/presets_card.h"

#include "async/spawn.h"
#include "ui/screens/settings/resource_row.h"
#include "ui/validity_presets_sheet/validity_presets_sheet.h"
#include "ui/voucher_presets_sheet/voucher_presets_sheet.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/ui_context.h"

#include <QVBoxLayout>

PresetsCard::PresetsCard(UiContext& context, QWidget* parent)
    : KitCard(parent)
    , m_context(context)
    , m_voucherPresets(new ResourceRow(QStringLiteral("settings-voucher-presets"), QStringLiteral("bolt"), this))
    , m_validityPresets(new ResourceRow(QStringLiteral("settings-validity-presets"), QStringLiteral("timer"), this))
{
    setObjectName(QStringLiteral("settings-presets-card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 6, 16, 6);
    column->setSpacing(0);
    column->addWidget(m_voucherPresets);
    column->addWidget(new RowDivider(ThemeRole::border, this));
    column->addWidget(m_validityPresets);
    // The click hands the sheet's task to spawn instead of awaiting it, with a description of the
    // action.
    connect(m_voucherPresets, &QAbstractButton::clicked, this,
        [this] { spawn(showVoucherPresetsSheet(this), "opening the voucher presets"); });
    connect(m_validityPresets, &QAbstractButton::clicked, this,
        [this] { spawn(showValidityPresetsSheet(this), "opening the validity presets"); });
    watchState(this, m_context, [this] { sync(); });
    // The first sync fills the texts before any state change arrives.
    sync();
}

void PresetsCard::sync()
{
    const AppLocalizations l10n = m_context.l10n();
    m_voucherPresets->setTexts(l10n.settingsVoucherPresetsTitle(), l10n.settingsVoucherPresetsSubtitle());
    m_validityPresets->setTexts(l10n.settingsValidityPresetsTitle(), l10n.settingsValidityPresetsSubtitle());
}
