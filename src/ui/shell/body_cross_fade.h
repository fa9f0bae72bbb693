#pragma once

#include <QPixmap>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

// The picture of an outgoing body laid over the incoming one and faded out, so that the swap
// reads as a cross-fade. One picture over a plain widget: nested opacity effects would repaint
// the whole incoming tree on every frame. It deletes itself when the fade ends.
class BodyCrossFade : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 220;

    // Over `area` of `host`, on top of its other children.
    static BodyCrossFade* start(QWidget* host, const QRect& area, QPixmap outgoing);

    QVariantAnimation* animation() const { return m_animation; }
    qreal opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BodyCrossFade(QWidget* host, QPixmap outgoing);

    QPixmap m_outgoing;
    qreal m_opacity = 1.0;
    QVariantAnimation* m_animation;
};
