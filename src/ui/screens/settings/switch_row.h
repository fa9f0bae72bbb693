#pragma once

#include <QWidget>

class KitIcon;
class KitLabel;
class KitSwitch;

// The head of a settings card: the title (15 px semibold) and the muted body beside a keyed
// switch, with an icon before them when one is named. The owner sets the texts and the value and
// applies every change the switch asks for.
class SwitchRow : public QWidget {
    Q_OBJECT
public:
    explicit SwitchRow(const QString& switchKey, const QString& iconName = {}, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& body);
    KitSwitch* toggle() const { return m_toggle; }
    KitLabel* titleLabel() const { return m_title; }
    KitLabel* bodyLabel() const { return m_body; }

private:
    KitLabel* m_title;
    KitLabel* m_body;
    KitSwitch* m_toggle;
};
