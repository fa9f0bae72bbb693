#pragma once

#include "ui/widgets/kit_button.h"

#include <QColor>
#include <optional>

// A flat square icon button of the shells: the kit's plain icon button with the icon drawn in a
// role of its own (muted for the header's buttons) or in a fixed colour (white on the dark rail).
class ShellIconButton : public KitButton {
    Q_OBJECT
public:
    ShellIconButton(const QString& iconName, int iconSize, int side, QWidget* parent = nullptr);

    void setIconRole(ThemeRole role);
    void setIconColor(const QColor& color);
    // Drawn on a dark background: hover and press lighten instead of shading.
    void setOnDark(bool onDark) { m_onDark = onDark; }
    // The colour the icon is drawn in now.
    QColor iconColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeRole m_role = ThemeRole::mutedForeground;
    std::optional<QColor> m_color;
    bool m_onDark = false;
};
