/*
 * Paints one rounded bar per page in a centred row and animates changes of page. `setCurrent`
 * records the previous and the new index, then restarts a 0-to-1 animation whose every value
 * triggers a repaint. `dotWidth` and `dotColor` interpolate each dot between its state for the
 * previous page and its state for the current one by that value. `paintEvent` first sums the
 * widths to centre the row, then draws the bars left to right.
 */
#include "ui/screens/landing/page_dots.h"

#include "ui/widgets/theme_holder.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {

QColor mutedDot(const Theme& theme)
{
    QColor color = theme.mutedForeground;
    // The muted foreground at 40 % opacity is the colour of each dot that is not the current one.
    color.setAlphaF(0.4);
    return color;
}

// Linear interpolation on all four channels, alpha included: t = 0 gives `from`, t = 1 gives `to`,
// and t = 0.5 gives the midpoint of each channel.
QColor mix(const QColor& from, const QColor& to, qreal t)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
        from.greenF() + (to.greenF() - from.greenF()) * t, from.blueF() + (to.blueF() - from.blueF()) * t,
        from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

} // namespace

PageDots::PageDots(int count, int current, QWidget* parent)
    : QWidget(parent)
    , m_count(count)
    , m_current(current)
    , m_previous(current)
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("onboarding-dots"));
    setFocusPolicy(Qt::NoFocus);
    // The dots are only an indicator, so clicks fall through to whatever lies behind them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_animation->setDuration(kDurationMs);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    // Each new animation value schedules a repaint; the painting code reads the value itself.
    connect(m_animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void PageDots::setCurrent(int index)
{
    // The same index again does not restart the animation.
    if (index == m_current)
        return;
    // A change mid-animation moves on from the page that was current last.
    m_previous = m_current;
    m_current = index;
    // Stopping before starting makes a change that arrives mid-animation begin again from t = 0.
    m_animation->stop();
    m_animation->start();
    update();
}

qreal PageDots::dotWidth(int index) const
{
    // When no animation runs, t is 1, so at rest every dot shows its target state. Example:
    // previous 0, current 1, t = 0.5: dot 0 goes 22 to 7 and is 14.5 px wide, dot 1 goes 7 to 22
    // and is also 14.5 px, and the others stay at 7.
    const qreal t = m_animation->state() == QAbstractAnimation::Running ? m_animation->currentValue().toReal() : 1.0;
    const qreal from = index == m_previous ? kCurrentWidth : kDotWidth;
    const qreal to = index == m_current ? kCurrentWidth : kDotWidth;
    return from + (to - from) * t;
}

QColor PageDots::dotColor(int index) const
{
    const Theme& theme = ThemeHolder::of(this);
    const qreal t = m_animation->state() == QAbstractAnimation::Running ? m_animation->currentValue().toReal() : 1.0;
    const QColor from = index == m_previous ? theme.primary : mutedDot(theme);
    const QColor to = index == m_current ? theme.primary : mutedDot(theme);
    return mix(from, to, t);
}

QSize PageDots::sizeHint() const
{
    // Uses the resting widths. With four dots: 22 + 3 × (7 + 6) = 61 px. With zero or one dot the
    // hint is 22 px wide.
    const int width = kCurrentWidth + qMax(0, m_count - 1) * (kDotWidth + kSpacing);
    return QSize(width, kDotHeight);
}

void PageDots::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    qreal total = 0;
    for (int i = 0; i < m_count; ++i)
        total += dotWidth(i) + (i > 0 ? kSpacing : 0);
    // The spacing counts only between dots, which is why the loop above adds no spacing before the
    // first dot.
    qreal x = (width() - total) / 2.0;
    const qreal y = (height() - kDotHeight) / 2.0;
    const qreal radius = kDotHeight / 2.0;
    for (int i = 0; i < m_count; ++i) {
        const qreal w = dotWidth(i);
        painter.setBrush(dotColor(i));
        painter.drawRoundedRect(QRectF(x, y, w, kDotHeight), radius, radius);
        x += w + kSpacing;
    }
}
