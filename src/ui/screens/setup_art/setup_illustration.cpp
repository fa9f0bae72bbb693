/*
 * Draws a set-up scene's SVG resource, fitted to the widget's full width and fixed height with its
 * aspect ratio kept and centred. artRect does the fitting and paintEvent draws into it.
 */
#include "ui/screens/setup_art/setup_illustration.h"

#include <QPainter>
#include <QSvgRenderer>

SetupIllustration::SetupIllustration(SetupScene scene, int height, QWidget* parent)
    : QWidget(parent)
    , m_scene(scene)
    , m_renderer(new QSvgRenderer(QStringLiteral(":/illustrations/setup-%1.svg").arg(setupSceneName(scene)), this))
{
    setObjectName(QStringLiteral("setup-art-") + setupSceneName(scene));
    setFocusPolicy(Qt::NoFocus);
    // Mouse clicks pass through to the widget underneath, such as the choice card that holds the
    // picture.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QRectF SetupIllustration::artRect() const
{
    const QSizeF art = m_renderer->viewBoxF().size();
    // With an empty view box or no widget size, the rectangle is empty and paintEvent draws
    // nothing.
    if (art.isEmpty() || width() <= 0 || height() <= 0)
        return QRectF();
    // For example, a 200×100 view box in a 400×76 widget scales by 0.76 to 152×76 and is placed at
    // x = (400 − 152) / 2 = 124.
    const QSizeF fitted = art.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2.0, (height() - fitted.height()) / 2.0), fitted);
}

void SetupIllustration::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    const QRectF target = artRect();
    if (target.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_renderer->render(&painter, target);
}
