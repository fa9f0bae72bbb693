/*
 * Two small painted widgets share the `tint` helper, which applies an alpha to the theme's primary
 * colour. `TintedBox` paints a rounded panel, with a border at 0.25 alpha and a fill at 0.08,
 * behind whatever the caller puts in its column layout. `StepNumber` paints a circle at 0.15 alpha
 * and draws its number in the full primary colour.
 */
#include "ui/screens/landing/tinted_box.h"

#include "ui/widgets/theme_holder.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

QColor tint(const Theme& theme, qreal alpha)
{
    QColor color = theme.primary;
    color.setAlphaF(alpha);
    return color;
}

} // namespace

TintedBox::TintedBox(QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(14, 12, 14, 12);
    m_column->setSpacing(6);
}

void TintedBox::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme& theme = ThemeHolder::of(this);
    painter.setPen(QPen(tint(theme, 0.25), 1));
    painter.setBrush(tint(theme, 0.08));
    // The half-pixel inset keeps the 1 px pen inside the widget's bounds, so the border is not
    // clipped at the edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

StepNumber::StepNumber(int number, QWidget* parent)
    : QWidget(parent)
    , m_number(number)
{
    setFixedSize(kSize, kSize);
    // The number is decoration only; clicks pass through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StepNumber::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme& theme = ThemeHolder::of(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint(theme, 0.15));
    painter.drawEllipse(QRectF(rect()));
    QFont digits = font();
    digits.setPixelSize(12);
    digits.setWeight(QFont::Bold);
    painter.setFont(digits);
    painter.setPen(theme.primary);
    // 12 px bold digits centred in the 22 px circle; any integer is drawn as it is.
    painter.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
}
