/*
 * Makes a label in the bundled Noto Sans family at the given size, weight and spacing.
 */
#include "ui/widgets/code_text.h"

#include "ui/widgets/app_fonts.h"
#include "ui/widgets/kit_label.h"

KitLabel* codeText(const QString& text, CodeTextLook look, QWidget* parent)
{
    auto* label = new KitLabel(text, parent);
    QFont font = label->font();
    font.setFamilies({ QString::fromLatin1(app_fonts::kNotoSansFamily) });
    font.setPixelSize(look.pixelSize);
    font.setWeight(look.weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, look.letterSpacing);
    label->setFont(font);
    // Selectable by mouse and keyboard, so the text can be copied, but it cannot be edited.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}
