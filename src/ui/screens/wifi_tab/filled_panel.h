#pragma once

#include "ui/widgets/theme.h"

#include <QWidget>

// A rounded surface in one colour role of the theme, read at paint time: the WiFi tab's chips
// and its error banner.
class FilledPanel : public QWidget {
    Q_OBJECT
public:
    FilledPanel(ThemeRole role, qreal radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeRole m_role;
    qreal m_radius;
};
