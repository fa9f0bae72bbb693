#pragma once

#include <QWidget>

// The thin bar under the step line: the share of the set-up done so far.
class StepProgress : public QWidget {
    Q_OBJECT
public:
    explicit StepProgress(QWidget* parent = nullptr);

    // From 0 (nothing) to 1 (the last step).
    void setFraction(qreal fraction);
    qreal fraction() const { return m_fraction; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_fraction = 0;
};
