#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// One dot per page in a centred row: the current page's dot is 22 px wide in the primary colour,
// the others 7 px in the muted colour. A change of page moves width and colour over 200 ms.
class PageDots : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCurrentWidth = 22;
    static constexpr int kDotWidth = 7;
    static constexpr int kDotHeight = 7;
    static constexpr int kSpacing = 6;
    static constexpr int kDurationMs = 200;

    PageDots(int count, int current, QWidget* parent = nullptr);

    int count() const { return m_count; }
    int current() const { return m_current; }
    void setCurrent(int index);

    // What the dot shows now, mid-animation included.
    qreal dotWidth(int index) const;
    QColor dotColor(int index) const;
    QVariantAnimation* animation() const { return m_animation; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count;
    int m_current;
    int m_previous;
    QVariantAnimation* m_animation;
};
