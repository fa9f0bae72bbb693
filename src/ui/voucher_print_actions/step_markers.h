#pragma once

#include <QStringList>
#include <QWidget>

// The row of step markers over a wizard's body: one equal-width column per step, a thin bar
// filled up to the current step and the step's number and name under it.
class StepMarkers : public QWidget {
    Q_OBJECT
public:
    StepMarkers(const QStringList& names, int current, QWidget* parent = nullptr);

    int count() const { return m_count; }

private:
    int m_count;
};
