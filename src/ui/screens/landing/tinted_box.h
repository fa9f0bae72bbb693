#pragma once

#include <QWidget>

class QVBoxLayout;

// A box with rounded corners filled with a light tint of the primary colour, for a note that
// stands out from the text around it. The caller fills its column.
class TintedBox : public QWidget {
    Q_OBJECT
public:
    explicit TintedBox(QWidget* parent = nullptr);

    QVBoxLayout* column() const { return m_column; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_column;
};

// The number of a step (1, 2, 3) in a 22 px circle tinted with the primary colour.
class StepNumber : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 22;

    explicit StepNumber(int number, QWidget* parent = nullptr);

    int number() const { return m_number; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_number;
};
