#include "ui/widgets/kit_progress_bar.h"

#include "ui/widgets/theme_holder.h"

#include <QPainter>

namespace {

// One run of the segment across the track: 90 frames of 16 ms.
constexpr int kSteps = 90;

} // namespace

KitProgressBar::KitProgressBar(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_step.setInterval(16);
    connect(&m_step, &QTimer::timeout, this, [this] {
        m_phase = (m_phase + 1) % kSteps;
        update();
    });
}

void KitProgressBar::showEvent(QShowEvent*)
{
    m_step.start();
}

void KitProgressBar::hideEvent(QHideEvent*)
{
    m_step.stop();
}

void KitProgressBar::paintEvent(QPaintEvent*)
{
    const Theme& theme = ThemeHolder::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal radius = height() / 2.0;
    painter.setBrush(theme.muted);
    painter.drawRoundedRect(rect(), radius, radius);
    // A segment of 40 % of the track enters from the left and leaves at the right.
    const qreal segment = width() * 0.4;
    const qreal left = -segment + (width() + segment) * m_phase / kSteps;
    painter.setClipRect(rect());
    painter.setBrush(theme.primary);
    painter.drawRoundedRect(QRectF(left, 0, segment, height()), radius, radius);
}
