#pragma once

#include <QWidget>

// A transparent cover over a widget that takes every pointer event while it is shown, so
// nothing under it can be pressed, dragged or scrolled, and the look stays as it is. It follows
// the covered widget's size.
class InputBlocker : public QWidget {
    Q_OBJECT
public:
    // Lies over `covered` as its child.
    explicit InputBlocker(QWidget* covered);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};
