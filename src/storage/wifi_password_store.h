#pragma once

#include "models/profile.h"
#include "models/profile_share_code.h"
#include "models/wifi_network.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

// SSID → password, in stored order; each SSID at most once.
using WifiPasswords = QList<std::pair<QString, QString>>;

// Controller id → the networks that may be handed on for it, in the profile's controller order.
using SharedWifiByController = QList<std::pair<QString, QList<SharedWifi>>>;

// What the user knows about WiFi networks beyond what the controller reports, per scope: the id of
// the active controller, or the empty text when none is active. Entries under the scope "*" apply
// to every controller; data of versions without scopes reads as "*".
class WifiPasswordStore {
public:
    virtual ~WifiPasswordStore() = default;

    // The scope's hand-entered networks, then those of "*" whose SSID (ignoring case) the scope lacks.
    virtual QCoro::Task<QList<WifiNetwork>> manualNetworks(QString scope) = 0;
    // Replaces the scope's entry with the same SSID (ignoring case) in place, else appends.
    virtual QCoro::Task<> addManual(QString scope, QString ssid, QString password) = 0;
    // Removes the SSID (ignoring case) from the scope and from "*".
    virtual QCoro::Task<> removeManual(QString scope, QString ssid) = 0;

    // The passwords of "*" overlaid by the scope's own.
    virtual QCoro::Task<WifiPasswords> overrides(QString scope) = 0;
    // A non-empty password is set for the scope only; none or an empty one clears the SSID from the
    // scope and from "*".
    virtual QCoro::Task<> setOverride(QString scope, QString ssid, std::optional<QString> password) = 0;

    virtual QCoro::Task<QSet<QString>> hiddenNetworks(QString scope) = 0;
    virtual QCoro::Task<> setNetworkHidden(QString scope, QString ssid, bool hidden) = 0;

    virtual QCoro::Task<QSet<QString>> openNetworks(QString scope) = 0;
    virtual QCoro::Task<> setNetworkOpen(QString scope, QString ssid, bool open) = 0;
};

// Per saved controller of the profile: its manual passwords overlaid by its overrides, without
// hidden SSIDs and empty passwords. Controllers with nothing to share are left out. Any failure of
// the store fails the whole call.
QCoro::Task<SharedWifiByController> profileWifiForSharing(Profile profile, std::shared_ptr<WifiPasswordStore> store);

// The same result keyed for lookup, as the share code takes it.
QHash<QString, QList<SharedWifi>> sharedWifiLookup(const SharedWifiByController& byController);
