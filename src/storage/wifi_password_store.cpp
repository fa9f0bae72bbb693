/*
 * Gathers, for each saved controller of a profile, the WiFi networks whose passwords may be
 * shared. It merges passwords of manually added networks with per-controller overrides, then drops
 * hidden networks and empty passwords. A hash lookup by controller id can be built from the
 * result.
 */
#include "storage/wifi_password_store.h"

namespace {

// Replaces the password of an SSID already present in place, else appends.
void overlay(WifiPasswords& target, const QString& ssid, const QString& password)
{
    for (auto& entry : target) {
        if (entry.first == ssid) {
            entry.second = password;
            return;
        }
    }
    target.append({ ssid, password });
}

} // namespace

QCoro::Task<SharedWifiByController> profileWifiForSharing(Profile profile, std::shared_ptr<WifiPasswordStore> store)
{
    SharedWifiByController result;
    for (const SavedController& controller : profile.controllers) {
        const QString scope = controller.id;
        const QSet<QString> hidden = co_await store->hiddenNetworks(scope);
        const QList<WifiNetwork> manual = co_await store->manualNetworks(scope);
        const WifiPasswords overrides = co_await store->overrides(scope);
        WifiPasswords passwords;
        // Manual passwords go in first, so an override for the same SSID replaces them while
        // keeping the network's position.
        for (const WifiNetwork& network : manual) {
            if (network.password && !network.password->isEmpty())
                overlay(passwords, network.name, *network.password);
        }
        for (const auto& [ssid, password] : overrides)
            overlay(passwords, ssid, password);
        QList<SharedWifi> shared;
        for (const auto& [ssid, password] : passwords) {
            // Filtering happens after merging, so an empty override hides a manual password:
            // manual "Home"/"abc" with override "Home"/"" shares nothing for Home.
            if (!hidden.contains(ssid) && !password.isEmpty())
                shared.append({ ssid, password });
        }
        // Controllers with nothing left to share are left out of the result.
        if (!shared.isEmpty())
            result.append({ controller.id, shared });
    }
    co_return result;
}

QHash<QString, QList<SharedWifi>> sharedWifiLookup(const SharedWifiByController& byController)
{
    QHash<QString, QList<SharedWifi>> lookup;
    for (const auto& [id, wifi] : byController)
        lookup.insert(id, wifi);
    return lookup;
}
