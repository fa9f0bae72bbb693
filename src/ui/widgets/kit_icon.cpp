/*
 * Loads a named SVG from the resources and paints it as a one-colour pixmap. render draws the SVG
 * and then recolours its coverage. On every paint, paintEvent picks the colour from the role if
 * one is set, else from the nearest enclosing KitButton, else the foreground, and renders the icon
 * afresh.
 */
#include "ui/widgets/kit_icon.h"

#include "ui/widgets/kit_button.h"
#include "ui/widgets/theme_holder.h"

#include <QPainter>
#include <QSvgRenderer>

KitIcon::KitIcon(const QString& name, int size, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
{
    setFixedSize(size, size);
    // Mouse events pass through to what lies beneath, such as an enclosing button.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KitIcon::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    update();
}

void KitIcon::setRole(std::optional<ThemeRole> role)
{
    m_role = role;
    update();
}

QPixmap KitIcon::render(const QString& name, QSize size, const QColor& color, qreal devicePixelRatio)
{
    QSvgRenderer svg(QStringLiteral(":/icons/%1.svg").arg(name));
    if (!svg.isValid())
        return {};
    // Sized in device pixels so the icon stays sharp: 16x16 at ratio 2 gives a 32x32 pixmap, while
    // the drawing stays in logical units.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    // The drawing's coverage keeps its shape; the colour is the theme's.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), color);
    return pixmap;
}

void KitIcon::paintEvent(QPaintEvent*)
{
    const Theme& theme = ThemeHolder::of(this);
    QColor color = theme.foreground;
    if (m_role) {
        color = theme.color(*m_role);
    } else {
        for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
            if (auto* button = qobject_cast<KitButton*>(up)) {
                color = button->contentColor(theme);
                break;
            }
        }
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, render(m_name, size(), color, devicePixelRatioF()));
}
