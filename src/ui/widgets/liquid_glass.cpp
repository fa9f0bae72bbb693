#include "ui/widgets/liquid_glass.h"

#include <QGraphicsDropShadowEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

// The backdrop is not blurred. The panel's one user sits below the body, over the window's
// smooth background, where a Gaussian blur of what lies behind would change nothing visible; the
// tint is painted over the background as it is, which also spares a grab of the window per frame.

namespace {

// A 1 px line along the panel's top edge, drawn over the child: white fading in towards the
// middle and out again, inside the panel's rounded top corners.
class TopHighlight : public QWidget {
public:
    TopHighlight(qreal borderRadius, QWidget* parent)
        : QWidget(parent)
        , m_radius(borderRadius)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient highlight(0, 0, width(), 0);
        highlight.setColorAt(0, QColor(255, 255, 255, 0));
        highlight.setColorAt(0.5, QColor(255, 255, 255, qRound(255 * 0.55)));
        highlight.setColorAt(1, QColor(255, 255, 255, 0));
        // The corners' curve leaves the first and last radius of the top edge outside the panel.
        const qreal inset = qMin(m_radius, width() / 2.0) * 0.3;
        painter.fillRect(QRectF(inset, 0, width() - 2 * inset, 1), highlight);
    }

private:
    qreal m_radius;
};

} // namespace

LiquidGlass::LiquidGlass(QWidget* child, Look look, QWidget* parent)
    : QWidget(parent)
    , m_look(std::move(look))
    , m_child(child)
    , m_highlight(nullptr)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, m_look.padding, 0, m_look.padding);
    if (child)
        layout->addWidget(child);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, qRound(255 * 0.12)));
    shadow->setOffset(0, 8);
    shadow->setBlurRadius(24);
    setGraphicsEffect(shadow);
    m_highlight = new TopHighlight(m_look.borderRadius, this);
    m_highlight->raise();
}

void LiquidGlass::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_highlight->setGeometry(0, 0, width(), 1);
    m_highlight->raise();
}

void LiquidGlass::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = m_look.borderRadius;
    QPainterPath outline;
    outline.addRoundedRect(box, radius, radius);
    painter.setClipPath(outline);

    // The tint around the panel's strength: 0.55, 0.45 and 0.39 at the usual 0.45.
    QLinearGradient tint(box.topLeft(), box.bottomLeft());
    const qreal stops[] = { m_look.strength * 0.55 / 0.45, m_look.strength, m_look.strength * 0.39 / 0.45 };
    for (int i = 0; i < 3; ++i) {
        QColor colour = m_look.tint;
        colour.setAlphaF(stops[i]);
        tint.setColorAt(i / 2.0, colour);
    }
    painter.fillPath(outline, tint);

    painter.setClipping(false);
    painter.setPen(QPen(m_look.borderColor, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}
