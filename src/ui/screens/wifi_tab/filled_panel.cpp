/*
 * Paints a borderless, antialiased rounded rectangle over the whole widget, looking up its role's
 * theme colour at each paint so a theme change shows on the next repaint.
 */
#include "ui/screens/wifi_tab/filled_panel.h"

#include "ui/widgets/theme_holder.h"

#include <QPainter>

FilledPanel::FilledPanel(ThemeRole role, qreal radius, QWidget* parent)
    : QWidget(parent)
    , m_role(role)
    , m_radius(radius)
{
}

void FilledPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ThemeHolder::of(this).color(m_role));
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}
