#pragma once

#include <QWidget>

// The product logo, square, clipped to a rounded square.
class LogoView : public QWidget {
    Q_OBJECT
public:
    LogoView(int side, qreal radius, QWidget* parent = nullptr);

    void setSide(int side, qreal radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_radius;
};
