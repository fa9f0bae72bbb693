#pragma once

#include <QWidget>

class KitCard;
class KitLabel;
class PresetsCard;
class SwitchRow;
class UiContext;

// The settings of this device and connection, in order: language, tray, WiFi tab (not through a
// voucher proxy), app lock, the presets (or, under a managing proxy, the note that it manages them),
// storage and voucher history. The settings place them outside shared-cloud mode only; each card
// that does not apply takes no room.
class DeviceSettings : public QWidget {
    Q_OBJECT
public:
    // The space between the cards, as between every card of the settings.
    static constexpr int kCardSpacing = 16;

    explicit DeviceSettings(UiContext& context, QWidget* parent = nullptr);

private:
    void sync();

    UiContext& m_context;
    KitCard* m_tray;
    SwitchRow* m_trayRow;
    KitCard* m_wifi;
    SwitchRow* m_wifiRow;
    KitCard* m_managed;
    KitLabel* m_managedText;
    PresetsCard* m_presets;
};
