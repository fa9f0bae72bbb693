#pragma once

#include <QAbstractButton>

// An on/off switch that shows the value its owner sets. A click or Space asks for the other
// value through `changeRequested` and leaves the switch as it is: the owner applies the change
// and sets the value, so a change that fails never leaves the switch in the wrong position.
class KitSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit KitSwitch(QWidget* parent = nullptr);

    bool value() const { return isChecked(); }
    void setValue(bool on) { setChecked(on); }

    QSize sizeHint() const override;
    bool focusRingShown() const { return m_focusRing; }

signals:
    void changeRequested(bool on);

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_focusRing = false;
};
