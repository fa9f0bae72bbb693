/*
 * Paints a pill-shaped switch and turns clicks into requests. The clicked signal emits
 * changeRequested with the opposite of the current state, and the empty nextCheckState keeps the
 * base class from toggling, so only setValue moves the knob. The focus ring flag is set from the
 * focus event and cleared on focus loss or a mouse press.
 */
#include "ui/widgets/kit_switch.h"

#include "ui/widgets/focus_origin.h"
#include "ui/widgets/theme_holder.h"

#include <QFocusEvent>
#include <QPainter>

KitSwitch::KitSwitch(QWidget* parent)
    : QAbstractButton(parent)
{
    watchFocusOrigin();
    // Checkable so that accessibility reports the position; a click never toggles it.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { emit changeRequested(!isChecked()); });
}

QSize KitSwitch::sizeHint() const
{
    return QSize(44, 24);
}

void KitSwitch::nextCheckState()
{
}

void KitSwitch::paintEvent(QPaintEvent*)
{
    const Theme& theme = ThemeHolder::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = track.height() / 2;
    QColor fill = isChecked() ? theme.primary : theme.input;
    if (!isEnabled())
        fill = theme.muted;
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);
    // hasFocus is checked too, so a stale flag draws no ring.
    if (m_focusRing && hasFocus()) {
        painter.setPen(QPen(theme.ring, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track, radius, radius);
    }
    const qreal knob = track.height() - 4;
    // For the 44x24 hint the track is 42x22 and the knob is 18, at x 3 when off or 23 when on.
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? theme.primaryForeground : theme.card);
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

void KitSwitch::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    m_focusRing = isKeyboardFocus(event);
    update();
}

void KitSwitch::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    m_focusRing = false;
    update();
}

void KitSwitch::mousePressEvent(QMouseEvent* event)
{
    m_focusRing = false;
    QAbstractButton::mousePressEvent(event);
}
