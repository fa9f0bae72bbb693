/*
 * Paints a check box by hand. sizeHint and paintEvent share one layout: the box, a 4 px margin,
 * kTextGap, then the text. A click anywhere in the widget toggles it. The focus ring is a flag
 * that the focus events set and a mouse press clears, and paintEvent reads it.
 */
#include "ui/widgets/kit_check_box.h"

#include "ui/widgets/focus_origin.h"
#include "ui/widgets/theme_holder.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

constexpr int kTextGap = 8;
constexpr int kMinHeight = 24;

} // namespace

KitCheckBox::KitCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
{
    watchFocusOrigin();
    setCursor(Qt::PointingHandCursor);
}

QSize KitCheckBox::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // The mnemonic flag makes "&&" measure as the single "&" that is drawn. Empty text adds no
    // gap, so the width is 18 + 4 = 22 px.
    const int textWidth = text().isEmpty() ? 0 : kTextGap + metrics.size(Qt::TextShowMnemonic, text()).width();
    return { kBoxSize + 4 + textWidth, std::max(kMinHeight, metrics.height()) };
}

QSize KitCheckBox::minimumSizeHint() const
{
    return sizeHint();
}

bool KitCheckBox::hitButton(const QPoint& position) const
{
    // The whole widget, text included, takes the click, not only the box.
    return rect().contains(position);
}

void KitCheckBox::paintEvent(QPaintEvent*)
{
    const Theme& theme = ThemeHolder::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // 2 px of room on every side of the box for the focus ring.
    const QRectF box(2.5, (height() - kBoxSize) / 2.0 + 0.5, kBoxSize - 1, kBoxSize - 1);
    const bool checked = isChecked();
    const bool enabled = isEnabled();
    if (m_focusRing) {
        painter.setPen(QPen(theme.ring, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(-2, -2, 2, 2), 6, 6);
    }
    // Unchecked boxes take the card colour; checked ones take the primary colour, or the muted
    // foreground when disabled. A checked box's border matches its fill, so no outline shows.
    const QColor fill = !checked ? theme.card : enabled ? theme.primary : theme.mutedForeground;
    painter.setPen(QPen(checked ? fill : theme.input, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 4, 4);
    if (checked) {
        QPainterPath tick;
        // The tick runs from the middle of the left side down near the bottom and up to the top
        // right. It is inset so the 2 px round-capped pen stays inside the 17 px box.
        tick.moveTo(box.left() + 4, box.center().y());
        tick.lineTo(box.left() + 7.5, box.bottom() - 4.5);
        tick.lineTo(box.right() - 3.5, box.top() + 4.5);
        painter.setPen(QPen(theme.primaryForeground, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    }
    if (text().isEmpty())
        return;
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, enabled ? theme.foreground : theme.mutedForeground);
    // The text starts after the box, its 4 px margin and the gap, matching sizeHint.
    const QRect textArea = rect().adjusted(kBoxSize + 4 + kTextGap, 0, 0, 0);
    style()->drawItemText(&painter, textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, colours, true,
        text(), QPalette::WindowText);
}

// As on the kit's buttons: the ring shows for focus that came from the keyboard.
void KitCheckBox::focusInEvent(QFocusEvent* event)
{
    QCheckBox::focusInEvent(event);
    m_focusRing = isKeyboardFocus(event);
    update();
}

void KitCheckBox::focusOutEvent(QFocusEvent* event)
{
    QCheckBox::focusOutEvent(event);
    // Losing focus always hides the ring.
    m_focusRing = false;
    update();
}

void KitCheckBox::mousePressEvent(QMouseEvent* event)
{
    // A press hides the ring, even when focus first came from the keyboard.
    m_focusRing = false;
    QCheckBox::mousePressEvent(event);
}
