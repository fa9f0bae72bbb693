#pragma once

#include "models/wifi_network.h"
#include "ui/widgets/kit_card.h"

#include <functional>

class AppLocalizations;
class KitButton;
class KitLabel;
class KitSwitch;
class ElidingLabel;
class QWidget;

// What a row's controls do, each given the row's current network. Remove is empty for networks
// of the controller, which can be hidden but not removed.
struct WifiRowActions {
    std::function<void(const WifiNetwork&)> showQr;
    std::function<void(const WifiNetwork&)> editPassword;
    std::function<void(const WifiNetwork&)> remove;
    std::function<void(const WifiNetwork&)> hide;
    std::function<void(const WifiNetwork&, bool)> setOpen;
    std::function<void(const WifiNetwork&)> toggleRevealed;
    std::function<void(const WifiNetwork&)> copyPassword;
};

// One network of the WiFi tab as a card keyed "wifi-" + id: the SSID with its chips and actions,
// the hide button, and either the password line or the no-password text with the open switch.
// The tab keeps whether the password shows in clear and hands it to every sync.
class WifiRow : public KitCard {
    Q_OBJECT
public:
    WifiRow(const WifiNetwork& network, WifiRowActions actions, QWidget* parent = nullptr);

    void sync(const WifiNetwork& network, bool revealed, const AppLocalizations& l10n);
    const WifiNetwork& network() const { return m_network; }

private:
    WifiNetwork m_network;
    WifiRowActions m_actions;
    ElidingLabel* m_name;
    QWidget* m_guestChip;
    KitLabel* m_guestText;
    QWidget* m_manualChip;
    KitLabel* m_manualText;
    KitButton* m_qr;
    KitButton* m_setPassword;
    KitButton* m_remove = nullptr;
    KitButton* m_hide;
    ElidingLabel* m_hideCaption;
    KitLabel* m_noPassword;
    QWidget* m_openLine;
    KitLabel* m_openLabel;
    KitSwitch* m_open;
    QWidget* m_passwordLine;
    KitLabel* m_password;
    KitButton* m_reveal;
    KitButton* m_copy;
};

// What the password line shows while masked: one "•" per UTF-16 code unit, at least 6 and at
// most 16, so the length shows only roughly.
QString maskedWifiPassword(const QString& password);
