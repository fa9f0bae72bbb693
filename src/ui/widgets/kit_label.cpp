/*
 * Sets the format before the text, so markup shows literally. The size goes in as a pixel font,
 * and the tone is stored through setStyleProperty under "tone".
 */
#include "ui/widgets/kit_label.h"

#include "ui/widgets/plain_text.h"

KitLabel::KitLabel(QWidget* parent)
    : KitLabel(QString(), parent)
{
}

KitLabel::KitLabel(const QString& text, QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
}

void KitLabel::setPixelSize(int pixels, QFont::Weight weight)
{
    QFont f = font();
    f.setPixelSize(pixels);
    f.setWeight(weight);
    setFont(f);
}

void KitLabel::setTone(const QString& tone)
{
    setStyleProperty(this, "tone", tone);
}
