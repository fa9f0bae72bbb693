/*
 * Builds and refreshes the destructive-tinted panel that lists missing or invalid set-up input,
 * with a wrapped title above a column of one label per line. setLines rebuilds those labels only
 * when the list differs from the last one. It then shows the box while wanted and non-empty.
 */
#include "ui/screens/setup/requirements_box.h"

#include "ui/widgets/kit_label.h"

#include <QAccessible>
#include <QVBoxLayout>

RequirementsBox::RequirementsBox(QWidget* parent)
    : TintedPanel(ThemeRole::destructive, parent, 10)
    , m_title(new KitLabel(this))
{
    setObjectName(QStringLiteral("setup-required"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    m_title->setPixelSize(13, QFont::DemiBold);
    m_title->setTone(QStringLiteral("destructive"));
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    m_lineColumn = new QVBoxLayout;
    m_lineColumn->setSpacing(4);
    column->addLayout(m_lineColumn);
    // Starts hidden, so the first setLines call that shows the box is the one that raises the
    // alert.
    setVisible(false);
}

void RequirementsBox::setLines(const QString& title, const QStringList& lines, bool wanted)
{
    m_title->setText(title);
    if (lines != m_lines) {
        // Only labels change here, never a control the user is pressing.
        qDeleteAll(m_lineLabels);
        m_lineLabels.clear();
        for (const QString& line : lines) {
            auto* label = new KitLabel(line, this);
            label->setObjectName(QStringLiteral("setup-required-line"));
            label->setPixelSize(13);
            label->setWordWrap(true);
            m_lineColumn->addWidget(label);
            m_lineLabels.append(label);
        }
        m_lines = lines;
    }
    const bool show = wanted && !lines.isEmpty();
    // Read before setVisible changes anything, so it is true only on the step from hidden to
    // shown. A box already on screen is not announced again on each refresh.
    const bool appears = show && isHidden();
    setVisible(show);
    if (appears) {
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}
