/*
 * Builds a section head as a vertical column: a horizontal divider on top, then a row holding an
 * 18-pixel icon in the primary role and a title label. The title text arrives later through
 * setTitle.
 */
#include "ui/cloud/settings/cloud_section_title.h"

#include "ui/widgets/kit_icon.h"
#include "ui/widgets/kit_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

CloudSectionTitle::CloudSectionTitle(const QString& icon, QWidget* parent)
    : QWidget(parent)
    , m_title(new KitLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(12);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setObjectName(QStringLiteral("divider"));
    column->addWidget(divider);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* mark = new KitIcon(icon, 18, this);
    mark->setRole(ThemeRole::primary);
    row->addWidget(mark);
    m_title->setPixelSize(14, QFont::DemiBold);
    // Stretch 1 gives the label all the width the icon leaves, so the icon keeps its own hint
    // width.
    row->addWidget(m_title, 1);
    column->addLayout(row);
}

void CloudSectionTitle::setTitle(const QString& title)
{
    m_title->setText(title);
}
