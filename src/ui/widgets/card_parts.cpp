/*
 * Two small factories for the labels and buttons of card columns.
 */
#include "ui/widgets/card_parts.h"

#include "ui/widgets/kit_label.h"

namespace {

constexpr int kButtonHeight = 48;

} // namespace

// An empty key leaves the object name unset; an empty tone keeps the default colour.
KitLabel* cardText(int pixels, const QString& tone, QWidget* parent, const QString& key)
{
    auto* label = new KitLabel(parent);
    if (!key.isEmpty())
        label->setObjectName(key);
    label->setPixelSize(pixels);
    if (!tone.isEmpty())
        label->setTone(tone);
    label->setWordWrap(true);
    // PlainText, so outside text is never read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

KitButton* fullWidthButton(ButtonKind kind, const QString& key, QWidget* parent)
{
    auto* button = new KitButton(kind, parent);
    button->setObjectName(key);
    // A fixed height with Expanding width makes the button fill the column's width.
    button->setFixedHeight(kButtonHeight);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}
