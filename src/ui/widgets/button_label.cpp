/*
 * Lays out the icon and the label once and passes later icon and text changes on to them.
 */
#include "ui/widgets/button_label.h"

#include "ui/widgets/eliding_label.h"
#include "ui/widgets/kit_icon.h"

#include <QHBoxLayout>

ButtonLabel::ButtonLabel(const QString& iconName, const QString& text, QWidget* parent, int iconSize)
    : QWidget(parent)
    , m_icon(new KitIcon(iconName, iconSize, this))
    , m_label(new ElidingLabel(text, this))
{
    // Presses pass through the row to the button underneath; Maximum keeps the row no wider than
    // its size hint.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_icon);
    // Stretch 1 gives the label all the spare width, so the icon keeps its size.
    row->addWidget(m_label, 1);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ButtonLabel::setIconName(const QString& name)
{
    m_icon->setName(name);
}

void ButtonLabel::setText(const QString& text)
{
    m_label->setText(text);
}
