#pragma once

#include <QString>
#include <QWidget>

class KitLabel;
class QSlider;

// A setting that runs between two bounds in steps of 0.1: a caption ("title: 1.0") over a slider
// whose integer positions stand for the steps. The value of a position is computed from whole
// tenths, so 0.7 plus one step is exactly 0.8 (adding 0.1 to 0.7 drifts to 0.7999999999999999,
// and that value would reach the stored templates).
class LayoutSlider : public QWidget {
    Q_OBJECT
public:
    LayoutSlider(double minimum, double maximum, QWidget* parent = nullptr);

    // The number of steps between the bounds: (maximum - minimum) x 10, rounded.
    int divisions() const;
    double valueAt(int position) const;
    double value() const;
    // Shows the value (the nearest step, kept inside the bounds) without reporting it.
    void setValue(double value);
    void setTitle(const QString& title);

    QSlider* slider() const { return m_slider; }
    KitLabel* caption() const { return m_caption; }

signals:
    // Every change of position while dragging, and each step of the keyboard.
    void moved(double value);

private:
    void showCaption();

    int m_firstTenth; // the minimum in whole tenths
    QString m_title;
    KitLabel* m_caption;
    QSlider* m_slider;
};
