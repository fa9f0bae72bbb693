#pragma once

#include <QAbstractButton>

class KitIcon;
class KitLabel;

// One card of the connection choice: a picture, the title with a check while selected, and a
// short body. The whole card is the target; it is announced as a checkable button, checked
// while selected. Only the owner sets the selection.
class ChoiceCard : public QAbstractButton {
    Q_OBJECT
public:
    // `art` (may be null) goes above the title; the card takes it over.
    ChoiceCard(QWidget* art, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& body);
    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }

    KitLabel* titleLabel() const { return m_title; }
    KitLabel* bodyLabel() const { return m_body; }
    KitIcon* check() const { return m_check; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;

private:
    KitLabel* m_title;
    KitIcon* m_check;
    KitLabel* m_body;
};
