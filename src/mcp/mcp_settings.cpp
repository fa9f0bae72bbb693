/*
 * Keeps the MCP settings as four text entries in a key-value store and makes the access token.
 * load reads the token first and writes back a replacement when the stored one is missing or
 * short, then reads the port and the two flags, awaiting each read in turn. save writes all four
 * entries in a fixed order. Both copy the store pointer into the coroutine before the first await,
 * so the store stays alive across the suspensions.
 */
#include "mcp/mcp_settings.h"

#include "cloud/crypto_primitives.h"
#include "models/json_read.h"

#include <utility>

namespace {

const QString kEnabledKey = QStringLiteral("mcp_enabled");
const QString kAllowRevokeKey = QStringLiteral("mcp_allow_revoke");
const QString kTokenKey = QStringLiteral("mcp_token");
const QString kPortKey = QStringLiteral("mcp_port");

// Shorter stored tokens are replaced: they carry too little randomness to guard the port.
constexpr int kMinimumTokenLength = 32;
constexpr int kTokenBytes = 32;
constexpr int kLowestPort = 1024;
constexpr int kHighestPort = 65535;

int portOf(const std::optional<QString>& stored)
{
    // A missing value is read as empty text. Any value that does not parse, or that lies outside
    // 1024..65535, gives kDefaultMcpPort; "80" and "70000" both do.
    const std::optional<qint64> port = json::parseDecimal(stored.value_or(QString()));
    if (!port || *port < kLowestPort || *port > kHighestPort)
        return kDefaultMcpPort;
    return static_cast<int>(*port);
}

QString flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

McpSettings McpSettings::copyWith(
    std::optional<bool> newEnabled, std::optional<bool> newAllowRevoke, std::optional<QString> newToken) const
{
    // Fields passed as nullopt keep their current values, and the port is always copied unchanged.
    McpSettings copy = *this;
    if (newEnabled)
        copy.enabled = *newEnabled;
    if (newAllowRevoke)
        copy.allowRevoke = *newAllowRevoke;
    if (newToken)
        copy.token = std::move(*newToken);
    return copy;
}

McpSettingsStore::McpSettingsStore(std::shared_ptr<KeyValueStore> store)
    : m_store(std::move(store))
{
}

QCoro::Task<McpSettings> McpSettingsStore::load()
{
    const std::shared_ptr<KeyValueStore> store = m_store;
    McpSettings settings;
    const std::optional<QString> token = co_await store->read(kTokenKey);
    // The size counts UTF-16 code units; a generated token has 43, so it passes this check on the
    // next load.
    if (token && token->size() >= kMinimumTokenLength) {
        settings.token = *token;
    } else {
        // Stored before anything else is read, so a failure later in the load cannot leave the
        // server with a token that the store does not hold.
        settings.token = generateMcpToken();
        co_await store->write(kTokenKey, settings.token);
    }
    settings.port = portOf(co_await store->read(kPortKey));
    // The comparison is exact, so "True" or "1" reads as false.
    settings.enabled = co_await store->read(kEnabledKey) == QStringLiteral("true");
    settings.allowRevoke = co_await store->read(kAllowRevokeKey) == QStringLiteral("true");
    co_return settings;
}

QCoro::Task<> McpSettingsStore::save(McpSettings settings)
{
    const std::shared_ptr<KeyValueStore> store = m_store;
    // The writes are awaited one by one. A failing write ends the save there, with the earlier
    // keys already written and the later ones unchanged.
    co_await store->write(kEnabledKey, flagText(settings.enabled));
    co_await store->write(kAllowRevokeKey, flagText(settings.allowRevoke));
    co_await store->write(kTokenKey, settings.token);
    co_await store->write(kPortKey, QString::number(settings.port));
}

QString generateMcpToken()
{
    // Base64url uses only URL-safe ASCII, so the Latin-1 conversion keeps every character; 32
    // bytes encode to 43 characters without padding.
    return QString::fromLatin1(cryptoprimitives::randomBytes(kTokenBytes)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
