/*
 * Lays out the narrow screen by hand: a column widget of brand header, body and bottom-navigation
 * slot is centred over a painted gradient. The column's maximum width follows reception mode
 * through the watched state. placeColumn runs on every resize and state change. setBody swaps the
 * body inside the column's layout, optionally over a cross-fade snapshot of the old one.
 */
#include "ui/shell/narrow_layout.h"

#include "state/app_controller.h"
#include "ui/shell/body_cross_fade.h"
#include "ui/shell/brand_header.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/theme_holder.h"
#include "ui/widgets/ui_context.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

NarrowLayout::NarrowLayout(UiContext& context, QWidget* body, QWidget* bottomNav, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_column(new QWidget(this))
    , m_header(new BrandHeader(context))
    , m_body(body)
    , m_bottomNav(bottomNav)
    , m_bottomSlot(new QWidget)
{
    setObjectName(QStringLiteral("narrow-layout"));
    // The column is not in a layout of this widget; placeColumn sets its geometry by hand.
    m_columnLayout = new QVBoxLayout(m_column);
    // The on-screen keyboard and the safe area take nothing on a desktop.
    m_columnLayout->setContentsMargins(20, 24, 20, 12);
    m_columnLayout->setSpacing(0);
    m_columnLayout->addWidget(m_header);
    m_columnLayout->addSpacing(18);
    m_columnLayout->addWidget(m_body, 1);
    auto* slot = new QVBoxLayout(m_bottomSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    if (m_bottomNav)
        slot->addWidget(m_bottomNav);
    m_columnLayout->addWidget(m_bottomSlot);
    // Reception mode can change at any time, so the column's width limit is recomputed on each
    // state change.
    watchState(this, context, [this] { sync(); });
    sync();
}

void NarrowLayout::sync()
{
    const bool reception = m_context.controller().state().receptionMode();
    m_column->setMaximumWidth(reception ? kReceptionColumnWidth : kColumnWidth);
    placeColumn();
}

void NarrowLayout::placeColumn()
{
    // Centred, as wide as the window allows up to its maximum, over the full height.
    const int width = qMin(this->width(), m_column->maximumWidth());
    // For example, a 1000 px window with a 460 px limit gives a 460 px column at x = 270; a 400 px
    // window gives 400 px at x = 0.
    m_column->setGeometry((this->width() - width) / 2, 0, width, height());
}

void NarrowLayout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeColumn();
}

void NarrowLayout::setBody(QWidget* body, bool fade)
{
    QWidget* old = m_body;
    // The snapshot is taken before the swap, while the old body still shows its last frame; a
    // hidden old body has nothing to fade from.
    if (old && fade && old->isVisible())
        BodyCrossFade::start(m_column, old->geometry(), old->grab());
    m_columnLayout->replaceWidget(old, body);
    m_body = body;
    body->show();
    // Activating now gives the new body its geometry at once rather than on the next event-loop
    // pass.
    m_columnLayout->activate();
    if (old) {
        old->hide();
        // Deleted later, since the swap may be triggered from inside the old body.
        old->deleteLater();
    }
    // The new body is added after the fade overlay and would stack above it, so the overlay is
    // raised back on top.
    if (QWidget* fading = m_column->findChild<BodyCrossFade*>(QString(), Qt::FindDirectChildrenOnly))
        fading->raise();
}

void NarrowLayout::setBottomNavShown(bool shown)
{
    m_bottomSlot->setVisible(shown);
}

void NarrowLayout::paintEvent(QPaintEvent*)
{
    const Theme& theme = ThemeHolder::of(this);
    QPainter painter(this);
    QColor tint = theme.primary;
    // With alpha 0.06, each channel at the top is background × 0.94 + primary × 0.06.
    tint.setAlphaF(0.06);
    // The tint laid over the background at the top, the plain background at the bottom.
    const QColor top = QColor::fromRgbF(theme.background.redF() * (1 - tint.alphaF()) + tint.redF() * tint.alphaF(),
        theme.background.greenF() * (1 - tint.alphaF()) + tint.greenF() * tint.alphaF(),
        theme.background.blueF() * (1 - tint.alphaF()) + tint.blueF() * tint.alphaF());
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, theme.background);
    painter.fillRect(rect(), gradient);
}

void NarrowLayout::mousePressEvent(QMouseEvent* event)
{
    // Reached only by presses that no control took.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}
