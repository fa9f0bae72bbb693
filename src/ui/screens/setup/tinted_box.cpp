/*
 * Paints a frame as a rounded box from its role's theme colour, read at each paint: an 8% fill and
 * a 45% 1 px border.
 */
#include "ui/screens/setup/tinted_box.h"

#include "ui/widgets/theme_holder.h"

#include <QPainter>

TintedBox::TintedBox(ThemeRole role, QWidget* parent)
    : QFrame(parent)
    , m_role(role)
{
}

void TintedBox::paintEvent(QPaintEvent*)
{
    const QColor colour = ThemeHolder::of(this).color(m_role);
    QColor tint = colour;
    tint.setAlphaF(0.08);
    QColor edge = colour;
    edge.setAlphaF(0.45);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(tint);
    // Inset by half a pixel so the 1 px border lands on whole pixels and is not clipped at the
    // edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}
