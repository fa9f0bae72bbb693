#pragma once

#include "api/discovery.h"

#include <QAbstractButton>

#include <functional>

class ElidingLabel;
class KitLabel;

// One device a network scan found: a router icon, its host name (else its model, else its
// address) and the address at the right end. The whole row is the target; it is highlighted
// while selected. Its texts come from replies on the local network, so they are shown as plain
// text. The caller gives it its key.
class DeviceRow : public QAbstractButton {
    Q_OBJECT
public:
    DeviceRow(Discovered device, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);

    const Discovered& device() const { return m_device; }
    // Only the owner's sync changes the selection; a tap runs the callback.
    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }

    // What the row names the device by.
    static QString title(const Discovered& device);

    QSize sizeHint() const override;

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;

private:
    Discovered m_device;
    ElidingLabel* m_title;
    KitLabel* m_address;
};
