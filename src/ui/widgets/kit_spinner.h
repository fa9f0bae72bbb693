#pragma once

#include "ui/widgets/theme.h"

#include <QTimer>
#include <QWidget>

// A turning arc that says "working". It turns only while it is shown.
class KitSpinner : public QWidget {
    Q_OBJECT
public:
    KitSpinner(int size, qreal stroke, QWidget* parent = nullptr, ThemeRole role = ThemeRole::primary);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    qreal m_stroke;
    ThemeRole m_role;
    int m_angle = 0;
    QTimer m_turn;
};
