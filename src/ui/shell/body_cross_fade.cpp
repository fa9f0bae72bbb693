/*
 * Lays a picture of the outgoing body over the host and fades it from full opacity to none over
 * kDurationMs, repainting on each animation step. start() first deletes any fade still running on
 * the same host, then places the new one on top of the given area, and each fade deletes itself
 * once its animation finishes.
 */
#include "ui/shell/body_cross_fade.h"

#include <QPainter>

BodyCrossFade::BodyCrossFade(QWidget* host, QPixmap outgoing)
    : QWidget(host)
    , m_outgoing(std::move(outgoing))
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("body-cross-fade"));
    // Clicks pass through the picture to the incoming body beneath, which is already live while
    // the fade runs.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_animation->setDuration(kDurationMs);
    m_animation->setStartValue(1.0);
    m_animation->setEndValue(0.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_opacity = value.toReal();
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, &QObject::deleteLater);
}

BodyCrossFade* BodyCrossFade::start(QWidget* host, const QRect& area, QPixmap outgoing)
{
    // A fade still running shows a body that is already gone: the new one replaces it.
    for (BodyCrossFade* running : host->findChildren<BodyCrossFade*>(QString(), Qt::FindDirectChildrenOnly))
        delete running;
    auto* fade = new BodyCrossFade(host, std::move(outgoing));
    fade->setGeometry(area);
    fade->raise();
    fade->show();
    fade->m_animation->start();
    return fade;
}

void BodyCrossFade::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(0, 0, m_outgoing);
}
