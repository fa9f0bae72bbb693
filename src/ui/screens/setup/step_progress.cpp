/*
 * Draws a 4 px bar: a muted rounded track with a primary-coloured fill as wide as the stored
 * fraction of the width. setFraction clamps the value and repaints only on a real change.
 */
#include "ui/screens/setup/step_progress.h"

#include "ui/widgets/theme_holder.h"

#include <QPainter>

#include <algorithm>

StepProgress::StepProgress(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StepProgress::setFraction(qreal fraction)
{
    fraction = std::clamp<qreal>(fraction, 0, 1);
    // Adding 1 to both sides lets qFuzzyCompare handle values near zero, where comparing a
    // fraction with 0 directly would never match.
    if (qFuzzyCompare(fraction + 1, m_fraction + 1))
        return;
    m_fraction = fraction;
    update();
}

void StepProgress::paintEvent(QPaintEvent*)
{
    const Theme& theme = ThemeHolder::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal radius = height() / 2.0;
    painter.setBrush(theme.muted);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    painter.setBrush(theme.primary);
    painter.drawRoundedRect(QRectF(0, 0, width() * m_fraction, height()), radius, radius);
}
