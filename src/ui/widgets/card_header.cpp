/*
 * Turns the card into a column and returns the column and both empty labels, so the caller sets
 * the texts and adds rows after the 12 px gap.
 */
#include "ui/widgets/card_header.h"

#include "ui/widgets/kit_card.h"
#include "ui/widgets/kit_label.h"

#include <QVBoxLayout>

CardHeader addCardHeader(KitCard* card)
{
    // The card must not already have a layout, or Qt refuses to install this one.
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(8);
    auto* title = new KitLabel(card);
    title->setPixelSize(20, QFont::DemiBold);
    title->setWordWrap(true);
    auto* subtitle = new KitLabel(card);
    subtitle->setPixelSize(13);
    subtitle->setTone(QStringLiteral("muted"));
    subtitle->setWordWrap(true);
    column->addWidget(title);
    column->addWidget(subtitle);
    column->addSpacing(12);
    return { column, title, subtitle };
}
