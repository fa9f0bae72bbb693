/*
 * Draws the bundled SVG logo clipped to a rounded square at a given opacity, either as a 96 px
 * widget or through the static paint() into any rectangle. The corner radius scales with the
 * target's width.
 */
#include "ui/root/app_logo.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace {

// The corner radius at the 96 px size.
constexpr qreal kCornerRadius = 22.0;

QSvgRenderer& logoRenderer()
{
    // Parsed once: the splash repaints it on every animation frame.
    static QSvgRenderer renderer(QStringLiteral(":/logo.svg"));
    return renderer;
}

} // namespace

AppLogo::AppLogo(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(kSize, kSize);
}

void AppLogo::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    update();
}

void AppLogo::paint(QPainter& painter, const QRectF& target, qreal opacity)
{
    // Zero or negative opacity, or an empty target, draws nothing and leaves the painter
    // untouched.
    if (opacity <= 0.0 || target.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied, so a painter already drawing half-transparent stays so.
    painter.setOpacity(painter.opacity() * opacity);
    QPainterPath clip;
    // The radius scales with width: a 48 px target gets 22 × 48 / 96 = 11 px corners.
    const qreal radius = kCornerRadius * target.width() / kSize;
    clip.addRoundedRect(target, radius, radius);
    // The clip cuts the SVG's corners; the save and restore remove it again for the caller.
    painter.setClipPath(clip);
    logoRenderer().render(&painter, target);
    painter.restore();
}

void AppLogo::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_opacity);
}
