#pragma once

#include <QPointer>
#include <QScrollArea>

class DeviceSettings;
class QVBoxLayout;
class UiContext;

// The settings, shown in place of the screen's body while they are open: one scrolling column of
// cards 16 px apart. Outside shared-cloud mode the device's own settings come first; the links and
// the about card always end it. A profile shared through the cloud offers no device settings.
// Created when the settings open and deleted when they close, so its cards load their data anew.
class SettingsView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kMaxColumnWidth = 720;

    explicit SettingsView(UiContext& context, QWidget* parent = nullptr);

private:
    void sync();

    UiContext& m_context;
    QVBoxLayout* m_cards;
    // Built while the mode shows it, so its cards load when the device settings appear.
    QPointer<DeviceSettings> m_device;
};
