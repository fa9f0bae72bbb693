#pragma once

#include <QSlider>

// A slider whose tick marks take the theme's muted foreground: the toolkit's style draws them
// a shade darker than the window, which vanishes against the dark theme's background.
class KitSlider : public QSlider {
    Q_OBJECT
public:
    explicit KitSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintTicks(QPainter& painter, const QStyleOptionSlider& option);
};
