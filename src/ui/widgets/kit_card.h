#pragma once

#include <QFrame>

// A surface in the card colour with a 1 px border and rounded corners.
class KitCard : public QFrame {
    Q_OBJECT
public:
    explicit KitCard(QWidget* parent = nullptr);
};
