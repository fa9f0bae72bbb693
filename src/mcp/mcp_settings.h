#pragma once

#include "storage/key_value_store.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

inline constexpr int kDefaultMcpPort = 47615;

// The MCP server's four settings. The token is the secret that clients present as a bearer token:
// it never goes into a log line, a debug text or a failure text.
struct McpSettings {
    bool enabled = false;
    bool allowRevoke = false;
    QString token;
    int port = kDefaultMcpPort;

    // The port has no control in the application: it only ever comes from the store.
    McpSettings copyWith(std::optional<bool> enabled = std::nullopt, std::optional<bool> allowRevoke = std::nullopt,
        std::optional<QString> token = std::nullopt) const;

    friend bool operator==(const McpSettings&, const McpSettings&) = default;
};

// Reads and writes the settings as texts under keys of their own in a key-value store. Bad stored
// values never fail a load: a short or missing token is replaced (and stored at once), a bad port
// reads as the default, anything but "true" reads as false. Failures of the store itself reach the caller.
class McpSettingsStore {
public:
    explicit McpSettingsStore(std::shared_ptr<KeyValueStore> store);

    QCoro::Task<McpSettings> load();
    QCoro::Task<> save(McpSettings settings);

private:
    std::shared_ptr<KeyValueStore> m_store;
};

// A fresh access token: 256 random bits as 43 characters of unpadded base64url.
QString generateMcpToken();
