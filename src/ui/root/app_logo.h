#pragma once

#include <QWidget>

class QPainter;

// The application logo (":/logo.svg") clipped to a rounded square, drawn at an opacity. The
// splash paints it through paint(); screens that show it still use the widget.
class AppLogo : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 96;

    explicit AppLogo(QWidget* parent = nullptr);

    void setOpacity(qreal opacity);
    qreal opacity() const { return m_opacity; }

    // Draws the logo into `target`, rounded in proportion to a 96 px logo.
    static void paint(QPainter& painter, const QRectF& target, qreal opacity);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_opacity = 1.0;
};
