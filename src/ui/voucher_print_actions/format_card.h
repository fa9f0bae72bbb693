#pragma once

#include <QAbstractButton>

class KitIcon;
class KitLabel;

// One choice of output on the format step: an icon, a title, a hint and a radio mark. It is
// checkable for accessibility (a button with its selected state), but a press only tells the
// owner, which sets the selection.
class FormatCard : public QAbstractButton {
    Q_OBJECT
public:
    FormatCard(const QString& key, const QString& iconName, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& hint);
    void setSelected(bool selected) { setChecked(selected); }
    bool isSelected() const { return isChecked(); }

    QSize sizeHint() const override;

protected:
    void nextCheckState() override { }
    void paintEvent(QPaintEvent* event) override;

private:
    KitIcon* m_icon;
    KitLabel* m_title;
    KitLabel* m_hint;
};
