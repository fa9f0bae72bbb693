/*
 * Shows a fixed product line above a byline and a disclaimer taken from the localizations. Sync
 * rewrites those two labels once at construction and again on every change that watchState
 * reports.
 */
#include "ui/screens/settings/about_card.h"

#include "ui/screens/settings/product_line.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/ui_context.h"

#include <QVBoxLayout>

AboutCard::AboutCard(UiContext& context, QWidget* parent)
    : KitCard(parent)
    , m_context(context)
    , m_byline(new KitLabel(this))
    , m_disclaimer(new KitLabel(this))
{
    setObjectName(QStringLiteral("settings-about-card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(6);
    auto* product = new KitLabel(QString::fromUtf8(kProductLine), this);
    product->setPixelSize(14, QFont::DemiBold);
    column->addWidget(product);
    for (KitLabel* label : { m_byline, m_disclaimer }) {
        label->setPixelSize(12);
        label->setTone(QStringLiteral("muted"));
        label->setWordWrap(true);
        column->addWidget(label);
    }
    // Only the byline and the disclaimer follow the state; the product line stays as built.
    watchState(this, m_context, [this] { sync(); });
    sync();
}

void AboutCard::sync()
{
    const AppLocalizations l10n = m_context.l10n();
    m_byline->setText(l10n.headerByline());
    m_disclaimer->setText(l10n.settingsAboutDisclaimer());
}
