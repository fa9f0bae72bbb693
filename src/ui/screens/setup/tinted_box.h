#pragma once

#include "ui/widgets/theme.h"

#include <QFrame>

// A rounded box in a light tint of a theme colour with a border in that colour: the set-up's
// notes, its error and its list of what is missing.
class TintedBox : public QFrame {
    Q_OBJECT
public:
    explicit TintedBox(ThemeRole role, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeRole m_role;
};
