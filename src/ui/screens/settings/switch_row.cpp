/*
 * Lays out an optional icon, a title over a muted body, and a switch in one row. setTexts fills
 * the labels and gives the switch its accessible name. The owner reaches the switch through
 * toggle() to read its requests and set its value.
 */
#include "ui/screens/settings/switch_row.h"

#include "ui/widgets/kit_icon.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_switch.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

SwitchRow::SwitchRow(const QString& switchKey, const QString& iconName, QWidget* parent)
    : QWidget(parent)
    , m_title(new KitLabel(this))
    , m_body(new KitLabel(this))
    , m_toggle(new KitSwitch(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // An empty icon name adds no icon, so the texts start at the row's left edge.
    if (!iconName.isEmpty()) {
        auto* icon = new KitIcon(iconName, 20, this);
        icon->setRole(ThemeRole::primary);
        row->addWidget(icon, 0, Qt::AlignTop);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_title->setPixelSize(15, QFont::DemiBold);
    m_title->setWordWrap(true);
    m_body->setPixelSize(13);
    m_body->setTone(QStringLiteral("muted"));
    m_body->setWordWrap(true);
    texts->addWidget(m_title);
    texts->addWidget(m_body);
    row->addLayout(texts, 1);
    // The switch carries the row's key as its object name.
    m_toggle->setObjectName(switchKey);
    // With the switch as its buddy, a mnemonic in the title moves focus to the switch.
    m_title->setBuddy(m_toggle);
    row->addWidget(m_toggle, 0, Qt::AlignTop);
}

void SwitchRow::setTexts(const QString& title, const QString& body)
{
    m_title->setText(title);
    m_body->setText(body);
    // A row without a body is the title and the switch alone, with no empty line under the title.
    m_body->setVisible(!body.isEmpty());
    m_toggle->setAccessibleName(title);
}
