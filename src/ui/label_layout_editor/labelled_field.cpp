/*
 * Stacks a muted caption above an input with no outer margins. The caption is the input's buddy,
 * so its mnemonic focuses the input, and setLabel replaces only the caption's text.
 */
#include "ui/label_layout_editor/labelled_field.h"

#include "ui/widgets/kit_label.h"

#include <QVBoxLayout>

LabelledField::LabelledField(QWidget* input, QWidget* parent)
    : QWidget(parent)
    , m_label(new KitLabel)
    , m_input(input)
{
    m_label->setPixelSize(12, QFont::Medium);
    m_label->setTone(QStringLiteral("muted"));
    m_label->setBuddy(input);
    input->setMinimumHeight(40);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_label);
    layout->addWidget(input);
}

void LabelledField::setLabel(const QString& text)
{
    m_label->setText(text);
}
