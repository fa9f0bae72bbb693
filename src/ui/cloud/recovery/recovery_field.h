#pragma once

#include <QWidget>

class KitLabel;

// A labelled input of the recovery dialogs: the caption in 12 px semibold 4 px above its child,
// and 12 px of room below the pair.
class RecoveryField : public QWidget {
    Q_OBJECT
public:
    RecoveryField(const QString& label, QWidget* child, QWidget* parent = nullptr);

    KitLabel* label() const { return m_label; }
    QWidget* child() const { return m_child; }

private:
    KitLabel* m_label;
    QWidget* m_child;
};
