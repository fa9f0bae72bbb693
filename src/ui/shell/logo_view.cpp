/*
 * Paints the logo resource scaled to fill the widget, clipped to a rounded square of the given
 * corner radius. The widget ignores the mouse, so presses reach whatever lies beneath it.
 */
#include "ui/shell/logo_view.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

LogoView::LogoView(int side, qreal radius, QWidget* parent)
    : QWidget(parent)
    , m_radius(radius)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LogoView::setSide(int side, qreal radius)
{
    m_radius = radius;
    setFixedSize(side, side);
    update();
}

void LogoView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.setClipPath(clip);
    // The renderer is built again on every paint, so nothing is cached between paints.
    QSvgRenderer logo(QStringLiteral(":/logo.svg"));
    logo.render(&painter, QRectF(rect()));
}
