#pragma once

#include <QColor>
#include <QWidget>

// The frosted panel behind the compact bottom navigation: a soft shadow, the tint as a top to
// bottom gradient, a 1 px border, a white highlight along the top edge, and the child padded
// 8 px above and below, all clipped to the rounded rectangle.
class LiquidGlass : public QWidget {
    Q_OBJECT
public:
    struct Look {
        qreal borderRadius = 18;
        qreal blur = 18;
        QColor tint;
        qreal strength = 0.45;
        QColor borderColor;
        int padding = 8;
    };

    LiquidGlass(QWidget* child, Look look, QWidget* parent = nullptr);

    const Look& look() const { return m_look; }
    QWidget* child() const { return m_child; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Look m_look;
    QWidget* m_child;
    QWidget* m_highlight;
};
