#pragma once

#include "async/operation_chain.h"
#include "storage/key_value_store.h"
#include "storage/wifi_password_store.h"

#include <memory>

// Keeps the WiFi data in a key-value store: one JSON text for the manual networks and one for the
// overrides, each holding every scope, and one hidden and one open list per scope.
//
// Every change reads its key, changes it and writes it back, so the changes run one after another
// in call order on one chain; reads do not wait for it.
class SecureWifiPasswordStore final : public WifiPasswordStore {
public:
    explicit SecureWifiPasswordStore(std::shared_ptr<KeyValueStore> store);

    QCoro::Task<QList<WifiNetwork>> manualNetworks(QString scope) override;
    QCoro::Task<> addManual(QString scope, QString ssid, QString password) override;
    QCoro::Task<> removeManual(QString scope, QString ssid) override;
    QCoro::Task<WifiPasswords> overrides(QString scope) override;
    QCoro::Task<> setOverride(QString scope, QString ssid, std::optional<QString> password) override;
    QCoro::Task<QSet<QString>> hiddenNetworks(QString scope) override;
    QCoro::Task<> setNetworkHidden(QString scope, QString ssid, bool hidden) override;
    QCoro::Task<QSet<QString>> openNetworks(QString scope) override;
    QCoro::Task<> setNetworkOpen(QString scope, QString ssid, bool open) override;

    // "wifi_hidden_" / "wifi_open_" + the padded base64url of the scope's UTF-8 bytes.
    static QString hiddenKey(const QString& scope);
    static QString openKey(const QString& scope);

private:
    OperationChain m_chain;
    std::shared_ptr<KeyValueStore> m_store;
};
