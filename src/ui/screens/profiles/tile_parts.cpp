/*
 * Provides the pieces that profile and controller rows share. An action runner calls a copy of the
 * action. A frame painter and a tinted icon square both draw with the theme ThemeHolder gives for
 * the widget. A factory makes the 32-pixel icon buttons. A transparent tap area has a hover tint
 * and focus that follow setTappable.
 */
#include "ui/screens/profiles/tile_parts.h"

#include "ui/widgets/kit_icon.h"
#include "ui/widgets/theme_holder.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr qreal kTileRadius = 12;

} // namespace

void runTileAction(const std::function<void()>& action)
{
    // Copying first keeps the callable alive even when calling it replaces the row's actions or
    // deletes the row; an empty action does nothing.
    if (const std::function<void()> copy = action)
        copy();
}

void paintTileFrame(QWidget* tile, bool highlighted, bool hovered)
{
    const Theme& theme = ThemeHolder::of(tile);
    QPainter painter(tile);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so that the one-pixel border lands on whole pixels and is not clipped
    // at the edges.
    const QRectF frame = QRectF(tile->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(highlighted ? theme.primary : theme.border, 1));
    // Hover changes only the fill; the primary border marks the highlight alone.
    painter.setBrush(highlighted || hovered ? theme.accent : theme.card);
    painter.drawRoundedRect(frame, kTileRadius, kTileRadius);
}

TintedIconSquare::TintedIconSquare(const QString& iconName, int size, QWidget* parent)
    : QWidget(parent)
    , m_iconName(iconName)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TintedIconSquare::setIconName(const QString& iconName)
{
    if (iconName == m_iconName)
        return;
    m_iconName = iconName;
    update();
}

void TintedIconSquare::paintEvent(QPaintEvent*)
{
    const Theme& theme = ThemeHolder::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = theme.primary;
    tint.setAlphaF(0.12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    // The corner radius is a quarter of the side and the icon is half of it: for the profile row's
    // 36-pixel square, that is a radius of 9 and an 18-pixel icon, centred at offset 9.
    painter.drawRoundedRect(QRectF(rect()), width() / 4.0, height() / 4.0);
    const int side = width() / 2;
    const QSize box(side, side);
    painter.drawPixmap(QPoint((width() - side) / 2, (height() - side) / 2),
        KitIcon::render(m_iconName, box, theme.primary, devicePixelRatioF()));
}

KitButton* tileIconButton(
    const QString& key, const QString& iconName, ButtonKind kind, std::optional<ThemeRole> role, QWidget* parent)
{
    auto* button = new KitButton(kind, parent);
    button->setObjectName(key);
    button->setFixedSize(32, 32);
    auto* layout = new QVBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* icon = new KitIcon(iconName, 18, button);
    icon->setRole(role);
    layout->addWidget(icon, 0, Qt::AlignCenter);
    return button;
}

TileTapArea::TileTapArea(QWidget* parent)
    : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover);
    // Starts untappable, so the cursor, focus policy and painting match m_tappable from the start.
    setTappable(false);
}

void TileTapArea::setTappable(bool tappable)
{
    m_tappable = tappable;
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(tappable ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

void TileTapArea::paintEvent(QPaintEvent*)
{
    // Outside a hover while tappable, the area paints nothing and stays fully transparent.
    if (!m_tappable || !underMouse())
        return;
    const Theme& theme = ThemeHolder::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.accent);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}
