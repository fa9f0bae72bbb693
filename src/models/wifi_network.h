#pragma once

#include "models/json_read.h"

#include <QString>

#include <optional>

// One WLAN, read from the controller or entered by hand (id "manual:" + SSID).
// The password is never an empty text: empty means none.
struct WifiNetwork {
    QString id;
    QString name; // the SSID
    std::optional<QString> password;
    bool guest = false;
    bool manual = false;
    bool open = false; // the user marked it as needing no password

    // Never fails on an object; manual and open are false.
    static WifiNetwork fromJson(const Json& object);

    // A copy with open replaced, and the password replaced when one is given; an absent or empty
    // password keeps the old one.
    WifiNetwork copyWith(bool open, const std::optional<QString>& password = std::nullopt) const;

    // The join QR text; a network marked open that has a password still gets the WPA form.
    std::optional<QString> joinQrData() const;

    // Leaves the password out: this text may reach logs.
    QString toString() const;

    friend bool operator==(const WifiNetwork&, const WifiNetwork&) = default;
};

size_t qHash(const WifiNetwork& network, size_t seed = 0) noexcept;

// "WIFI:" join text for a QR code, or absent for a blank SSID, or a secured network without password.
std::optional<QString> wifiJoinQrData(const QString& ssid, bool open, const std::optional<QString>& password);
