#pragma once

#include "ui/widgets/theme.h"

#include <QFrame>

// A rounded panel filled with a faint tint of a theme colour and bordered with it: the ticket of
// a new voucher (primary), the warning boxes (destructive). Painted from the window's theme, so
// it follows a theme change without a new style.
class TintedPanel : public QFrame {
    Q_OBJECT
public:
    explicit TintedPanel(ThemeRole role, QWidget* parent = nullptr, int radius = 14);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeRole m_role;
    int m_radius;
};
