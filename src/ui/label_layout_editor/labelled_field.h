#pragma once

#include <QWidget>

class KitLabel;

// An input with its label above it, the way the editors' forms label their fields.
class LabelledField : public QWidget {
    Q_OBJECT
public:
    explicit LabelledField(QWidget* input, QWidget* parent = nullptr);

    void setLabel(const QString& text);
    KitLabel* label() const { return m_label; }
    QWidget* input() const { return m_input; }

private:
    KitLabel* m_label;
    QWidget* m_input;
};
