/*
 * While the spinner is shown, a 16 ms timer turns the angle by 8 degrees and repaints. paintEvent
 * draws a faint full ring and a 100-degree arc starting at that angle, both in the role's colour.
 */
#include "ui/widgets/kit_spinner.h"

#include "ui/widgets/theme_holder.h"

#include <QPainter>

KitSpinner::KitSpinner(int size, qreal stroke, QWidget* parent, ThemeRole role)
    : QWidget(parent)
    , m_stroke(stroke)
    , m_role(role)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn.setInterval(16);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 8) % 360;
        update();
    });
}

void KitSpinner::showEvent(QShowEvent*)
{
    m_turn.start();
}

void KitSpinner::hideEvent(QHideEvent*)
{
    m_turn.stop();
}

void KitSpinner::paintEvent(QPaintEvent*)
{
    const Theme& theme = ThemeHolder::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the stroke so the pen stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(m_stroke / 2, m_stroke / 2, -m_stroke / 2, -m_stroke / 2);
    QColor track = theme.color(m_role);
    track.setAlphaF(0.2);
    painter.setPen(QPen(track, m_stroke));
    painter.drawEllipse(box);
    QPen arc(theme.color(m_role), m_stroke);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Qt angles count sixteenths of a degree, and the negative start makes the arc move clockwise.
    painter.drawArc(box, -m_angle * 16, 100 * 16);
}
