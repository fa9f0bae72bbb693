/*
 * Helpers that build the set-up steps' standard pieces: wrapped paragraphs, labels inside tinted
 * boxes, and line edits. Each new widget is parented to the widget passed in and keyed by its
 * object name where a key is given.
 */
#include "ui/screens/setup/setup_parts.h"

#include "ui/widgets/kit_label.h"
#include "ui/widgets/text_block.h"
#include "ui/widgets/tinted_panel.h"

#include <QLineEdit>
#include <QVBoxLayout>

TextBlock* setupParagraph(QWidget* parent, int pixels, const QString& tone)
{
    auto* text = new TextBlock(QString(), 1.4, parent);
    text->setPixelSize(pixels);
    // An empty tone keeps the TextBlock's default tone.
    if (!tone.isEmpty())
        text->setTone(tone);
    return text;
}

QWidget* tintedNote(QWidget* parent, const QString& key, ThemeRole role, KitLabel* text)
{
    auto* box = new TintedPanel(role, parent, 10);
    box->setObjectName(key);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(14, 12, 14, 12);
    // Reparenting moves ownership of the label to the box, so the label is deleted with the box.
    text->setParent(box);
    text->setWordWrap(true);
    layout->addWidget(text);
    return box;
}

QLineEdit* setupInput(QWidget* parent, const QString& key)
{
    auto* input = new QLineEdit(parent);
    input->setObjectName(key);
    input->setMinimumHeight(44);
    input->setInputMethodHints(Qt::ImhNoPredictiveText);
    return input;
}
