/*
 * Draws one reachability status as a filled circle inside a glow ring, and keeps its accessible
 * name in step with the status and the language. Both setStatus and language changes go through
 * updateName; setStatus also repaints. colorOf and labelOf map each status to its colour and text.
 */
#include "ui/screens/profiles/status_dot.h"

#include "l10n/localization_scope.h"
#include "ui/widgets/ui_context.h"

#include <QPainter>
#include <QRadialGradient>

StatusDot::StatusDot(UiContext& context, ReachabilityStatus status, int size, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_status(status)
    , m_size(size)
{
    // Room for the glow on every side: with the default size 9 and kGlow 4, the widget is 17 by 17
    // pixels.
    setFixedSize(size + 2 * kGlow, size + 2 * kGlow);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&context.localization(), &LocalizationScope::changed, this, [this] { updateName(); });
    updateName();
}

void StatusDot::setStatus(ReachabilityStatus status)
{
    // A repeated status causes no rename and no repaint.
    if (status == m_status)
        return;
    m_status = status;
    updateName();
    update();
}

QColor StatusDot::colorOf(ReachabilityStatus status)
{
    switch (status) {
    case ReachabilityStatus::checking:
        return QColor::fromRgba(0xFFF59E0B);
    case ReachabilityStatus::reachable:
        return QColor::fromRgba(0xFF22C55E);
    case ReachabilityStatus::unreachable:
        return QColor::fromRgba(0xFFEF4444);
    }
    // A value outside the three cases is drawn like checking.
    return QColor::fromRgba(0xFFF59E0B);
}

QString StatusDot::labelOf(const AppLocalizations& l10n, ReachabilityStatus status)
{
    switch (status) {
    case ReachabilityStatus::checking:
        return l10n.reachabilityChecking();
    case ReachabilityStatus::reachable:
        return l10n.reachabilityReachable();
    case ReachabilityStatus::unreachable:
        return l10n.reachabilityUnreachable();
    }
    return l10n.reachabilityChecking();
}

void StatusDot::updateName()
{
    setAccessibleName(labelOf(m_context.l10n(), m_status));
}

void StatusDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor color = colorOf(m_status);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const qreal radius = m_size / 2.0;
    // The glow: the colour at half opacity at the circle's edge, fading out over kGlow pixels.
    QColor glow = color;
    glow.setAlphaF(0.5);
    QColor clear = color;
    clear.setAlpha(0);
    const qreal outer = radius + kGlow;
    QRadialGradient gradient(centre, outer);
    gradient.setColorAt(0, glow);
    // With size 9, this stop lies at 4.5 / 8.5 of the gradient's radius, about 0.53.
    gradient.setColorAt(radius / outer, glow);
    gradient.setColorAt(1, clear);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, outer, outer);
    // The solid circle covers the inner part of the glow disc, so only the ring beyond the edge
    // shows.
    painter.setBrush(color);
    painter.drawEllipse(centre, radius, radius);
}
