/*
 * A collapsible section. A header press flips m_expanded and emits expandedChanged. setExpanded,
 * called by owners, changes the chevron and the content's visibility without emitting. setContent
 * replaces the content and shows it according to the current state.
 */
#include "ui/voucher_print_actions/expandable_section.h"

#include "ui/widgets/button_label.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_icon.h"

#include <QVBoxLayout>

ExpandableSection::ExpandableSection(const QString& key, QWidget* parent)
    : QWidget(parent)
    , m_header(new KitButton(ButtonKind::outline, this))
    , m_column(new QVBoxLayout(this))
{
    m_header->setObjectName(key);
    m_header->setMinimumHeight(48);
    // The chevron starts collapsed and the text stays empty until setTitle.
    m_label = m_header->setLabel(QStringLiteral("chevron-right"), QString());
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    m_column->addWidget(m_header);
    connect(m_header, &QPushButton::clicked, this, [this] {
        setExpanded(!m_expanded);
        emit expandedChanged(m_expanded);
    });
}

void ExpandableSection::setTitle(const QString& title)
{
    m_label->setText(title);
    m_header->setAccessibleName(title);
}

void ExpandableSection::setExpanded(bool expanded)
{
    m_expanded = expanded;
    // The chevron turns down while the section is open.
    m_label->setIconName(expanded ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right"));
    if (m_content)
        m_content->setVisible(expanded);
}

void ExpandableSection::setContent(QWidget* content)
{
    // Deleting the old content also takes it out of the layout; passing null leaves the section
    // empty.
    delete m_content;
    m_content = content;
    if (m_content) {
        m_column->addWidget(m_content);
        m_content->setVisible(m_expanded);
    }
}
