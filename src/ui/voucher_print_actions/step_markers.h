#pragma once

#include <QStringList>
#include <QWidget>

// The row of step markers over a wizard's body: one equal-width column per step, a thin bar
// filled up to the current step and the step's number and name under it.
class StepMarkers : public QWidget {
    Q_OBJECT
public:
    StepMarkers(const QStringList& names, int current, QWidget* parent = nullptr);

    // The steps anew, for a wizard whose steps follow a choice made on the current one.
    void setSteps(const QStringList& names, int current);

    int count() const { return m_count; }

private:
    int m_count = 0;
    QStringList m_names;
    int m_current = -1;
};
