#pragma once

#include <QTimer>
#include <QWidget>

// An indeterminate linear bar that says "working": a primary segment running over a muted
// track, 4 px high and as wide as it is given. It moves only while it is shown.
class KitProgressBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 4;

    explicit KitProgressBar(QWidget* parent = nullptr);

    bool isRunning() const { return m_step.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Where the segment is in its run, from 0 to kSteps - 1.
    int m_phase = 0;
    QTimer m_step;
};
