/*
 * Maps a double range onto integer slider positions counted in tenths from the minimum, so each
 * position is one step of 0.1. Positions convert back through valueAt, and the caption is
 * rewritten whenever the position or the title changes.
 */
#include "ui/label_layout_editor/layout_slider.h"

#include "ui/widgets/kit_label.h"

#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

LayoutSlider::LayoutSlider(double minimum, double maximum, QWidget* parent)
    : QWidget(parent)
    , m_firstTenth(static_cast<int>(std::lround(minimum * 10)))
    , m_caption(new KitLabel)
    , m_slider(new QSlider(Qt::Horizontal))
{
    m_caption->setPixelSize(14);
    // Example: bounds 0.5 and 2.0 give positions 0 to 15, and position 7 reads (5 + 7) / 10 = 1.2.
    m_slider->setRange(0, static_cast<int>(std::lround((maximum - minimum) * 10)));
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setTracking(true);
    m_slider->setCursor(Qt::PointingHandCursor);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_caption);
    layout->addWidget(m_slider);

    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        showCaption();
        emit moved(valueAt(position));
    });
    showCaption();
}

int LayoutSlider::divisions() const
{
    return m_slider->maximum();
}

double LayoutSlider::valueAt(int position) const
{
    return (m_firstTenth + position) / 10.0;
}

double LayoutSlider::value() const
{
    return valueAt(m_slider->value());
}

void LayoutSlider::setValue(double value)
{
    // A non-finite value goes to position 0, the minimum. Other values round to the nearest tenth
    // and are clamped, so 3.0 with bounds 0.5 and 2.0 shows 2.0.
    const long position = std::isfinite(value) ? std::lround(value * 10) - m_firstTenth : 0;
    // Blocked, so a value set from code does not emit moved.
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(static_cast<int>(std::clamp<long>(position, 0, divisions())));
    showCaption();
}

void LayoutSlider::setTitle(const QString& title)
{
    m_title = title;
    showCaption();
}

void LayoutSlider::showCaption()
{
    // One fixed decimal, not the locale's number format.
    m_caption->setText(m_title + QStringLiteral(": ") + QString::number(value(), 'f', 1));
}
