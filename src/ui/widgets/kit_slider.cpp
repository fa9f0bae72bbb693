/*
 * Lets the style draw the slider's groove and handle, then draws the tick marks itself in the
 * theme's muted foreground. paintTicks maps each tick value to a pixel with
 * sliderPositionFromValue over the length the handle leaves free. It then shifts that pixel by
 * half the handle so ticks line up with the handle's centre.
 */
#include "ui/widgets/kit_slider.h"

#include "ui/widgets/theme_holder.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

KitSlider::KitSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
}

void KitSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    const bool ticks = option.tickPosition != QSlider::NoTicks;
    // initStyleOption leaves the parts to draw empty (QSlider's own paintEvent names them), so
    // the groove and the handle are named here; the ticks are ours.
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
    if (ticks)
        paintTicks(painter, option);
}

void KitSlider::paintTicks(QPainter& painter, const QStyleOptionSlider& option)
{
    // A zero tickInterval falls back to pageStep, and to 1 when pageStep is also zero.
    const int interval = option.tickInterval > 0 ? option.tickInterval : qMax(1, option.pageStep);
    // An empty range draws no ticks.
    if (option.maximum <= option.minimum)
        return;
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const bool horizontal = option.orientation == Qt::Horizontal;
    const int handleLength = horizontal ? handle.width() : handle.height();
    const int span = (horizontal ? width() : height()) - handleLength;
    const int tickLength = 4;
    painter.setPen(ThemeHolder::of(this).mutedForeground);
    // Ticks would merge into a bar when closer than two pixels.
    const int steps = (option.maximum - option.minimum) / interval;
    // With range 0–100, interval 1 and span 150: steps is 100 and 150 / 100 = 1, which is under 2,
    // so nothing is drawn. With interval 10, steps is 10 and the ticks sit 15 px apart, so they
    // are drawn.
    if (steps <= 0 || span / steps < 2)
        return;
    for (int value = option.minimum; value <= option.maximum; value += interval) {
        // Adding half the handle length centres each tick under the handle at that value.
        const int at = QStyle::sliderPositionFromValue(option.minimum, option.maximum, value, span, option.upsideDown)
            + handleLength / 2;
        if (horizontal) {
            // Each tick is 4 px long and sits 2 px outside the groove, on each side the tick
            // position asks for.
            if (option.tickPosition & QSlider::TicksAbove)
                painter.drawLine(at, groove.top() - 2 - tickLength, at, groove.top() - 2);
            if (option.tickPosition & QSlider::TicksBelow)
                painter.drawLine(at, groove.bottom() + 2, at, groove.bottom() + 2 + tickLength);
        } else {
            if (option.tickPosition & QSlider::TicksLeft)
                painter.drawLine(groove.left() - 2 - tickLength, at, groove.left() - 2, at);
            if (option.tickPosition & QSlider::TicksRight)
                painter.drawLine(groove.right() + 2, at, groove.right() + 2 + tickLength, at);
        }
    }
}
