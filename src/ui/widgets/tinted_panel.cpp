#include "ui/widgets/tinted_panel.h"

#include "ui/widgets/theme_holder.h"

#include <QPainter>

TintedPanel::TintedPanel(ThemeRole role, QWidget* parent, int radius)
    : QFrame(parent)
    , m_role(role)
    , m_radius(radius)
{
}

void TintedPanel::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    // The colour is looked up on every paint, so the next repaint after a theme change shows the
    // new colours.
    const QColor base = ThemeHolder::of(this).color(m_role);
    QColor fill = base;
    fill.setAlphaF(0.06f);
    QColor border = base;
    border.setAlphaF(0.35f);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    // The half-pixel inset centres the 1 px pen on whole pixels, so the border stays crisp and
    // inside rect(). The fill uses 6% of the role colour and the border 35%.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}
