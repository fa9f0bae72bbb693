#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// The keyboard inside a row of choice chips: each chip is reached with Tab in the row's order
// after `before` (so a row built after its neighbours still sits where it is drawn), and the arrow
// keys move between the row's chips; Space chooses, as on any button.
class ChipGroupKeys : public QObject {
    Q_OBJECT
public:
    explicit ChipGroupKeys(QObject* parent = nullptr);

    // The chips of the row, in their order on screen; `before` is the control that precedes the
    // row in the Tab chain (none: the chips stay where they are in it).
    void setChips(const QList<QWidget*>& chips, QWidget* before = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QPointer<QWidget>> m_chips;
};
