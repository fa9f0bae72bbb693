#pragma once

#include <QWidget>

class ElidingLabel;
class KitIcon;

// The caption of an icon-and-text button: a centred row of the icon, 8 px and the label. The
// icon keeps its size while the label shrinks and elides; the row leaves the mouse to the button.
class ButtonLabel : public QWidget {
    Q_OBJECT
public:
    ButtonLabel(const QString& iconName, const QString& text, QWidget* parent = nullptr, int iconSize = 18);

    void setIconName(const QString& name);
    void setText(const QString& text);

    KitIcon* icon() const { return m_icon; }
    ElidingLabel* label() const { return m_label; }

private:
    KitIcon* m_icon;
    ElidingLabel* m_label;
};
