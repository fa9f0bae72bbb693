/*
 * A fixed-size square icon button that draws its own hover or press wash and a centred icon. The
 * icon takes either a fixed colour or a theme role, and it is dimmed when the button is disabled.
 */
#include "ui/shell/shell_icon_button.h"

#include "ui/widgets/kit_icon.h"
#include "ui/widgets/theme_holder.h"

#include <QPainter>
#include <QPainterPath>

ShellIconButton::ShellIconButton(const QString& iconName, int iconSize, int side, QWidget* parent)
    : KitButton(ButtonKind::plainIcon, parent)
{
    setIconName(iconName, iconSize);
    setFixedSize(side, side);
}

void ShellIconButton::setIconRole(ThemeRole role)
{
    m_role = role;
    // Dropping the fixed colour is what lets the role take effect again, since iconColor prefers
    // the fixed colour.
    m_color.reset();
    update();
}

void ShellIconButton::setIconColor(const QColor& color)
{
    m_color = color;
    update();
}

QColor ShellIconButton::iconColor() const
{
    // A disabled button draws the colour at 45% of its alpha, so an opaque icon becomes 0.45.
    QColor color = m_color ? *m_color : ThemeHolder::of(this).color(m_role);
    if (!isEnabled())
        color.setAlphaF(color.alphaF() * 0.45);
    return color;
}

void ShellIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isEnabled() && (underMouse() || isDown())) {
        const Theme& theme = ThemeHolder::of(this);
        QColor wash = m_onDark ? QColor(Qt::white) : theme.foreground;
        // A press washes more strongly than a hover: 0.14 against 0.08.
        wash.setAlphaF(isDown() ? 0.14 : 0.08);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(shape, wash);
    }
    const QSize box(iconSize(), iconSize());
    const QPixmap icon = KitIcon::render(iconName(), box, iconColor(), devicePixelRatioF());
    // Centred: a 20 px icon in a 40 px button is drawn at (10, 10).
    painter.drawPixmap(QRect(QPoint((width() - box.width()) / 2, (height() - box.height()) / 2), box), icon);
}
