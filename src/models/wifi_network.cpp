/*
 * Reads WLANs from controller JSON and builds the "WIFI:" join text for a QR code. It keeps the
 * rule that a stored password is never empty text: fromJson and copyWith both take a password only
 * through hasText. joinQrData hands the network's name, open mark and password to wifiJoinQrData.
 */
#include "models/wifi_network.h"

#include <QHashFunctions>

namespace {

bool hasText(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

// The join format's special characters are escaped with a backslash.
QString escapeJoinField(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // E.g. a;b becomes a\;b, and a\b becomes a\\b.
        if (c == u'\\' || c == u';' || c == u',' || c == u':' || c == u'"')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

} // namespace

WifiNetwork WifiNetwork::fromJson(const Json& object)
{
    WifiNetwork network;
    network.id = json::textOf(object, { "id", "_id" }).value_or(QString());
    if (auto name = json::textOf(object, { "name", "ssid" }))
        network.name = *name;
    else
        network.name = network.id.isEmpty() ? QStringLiteral("WiFi") : network.id;
    // A present empty pass phrase stops the search: it is not replaced by "password".
    auto password = json::textOf(object, { "x_passphrase", "password" });
    if (hasText(password))
        network.password = std::move(password);
    network.guest = json::flagOf(object, "is_guest") || json::flagOf(object, "isGuest");
    return network;
}

WifiNetwork WifiNetwork::copyWith(bool open, const std::optional<QString>& password) const
{
    WifiNetwork copy = *this;
    copy.open = open;
    if (hasText(password))
        copy.password = password;
    return copy;
}

std::optional<QString> WifiNetwork::joinQrData() const
{
    return wifiJoinQrData(name, open && !hasText(password), password);
}

QString WifiNetwork::toString() const
{
    return QStringLiteral("WifiNetwork(") + name + QStringLiteral(", ") + id + QStringLiteral(", guest=")
        + (guest ? QStringLiteral("true") : QStringLiteral("false")) + u')';
}

size_t qHash(const WifiNetwork& network, size_t seed) noexcept
{
    // Whether a password is present is hashed along with its text, so an absent password and an
    // empty-text one hash apart, as operator== tells them apart.
    return qHashMulti(seed, network.id, network.name, network.password.has_value(),
        network.password.value_or(QString()), network.guest, network.manual, network.open);
}

std::optional<QString> wifiJoinQrData(const QString& ssid, bool open, const std::optional<QString>& password)
{
    if (ssid.trimmed().isEmpty())
        return std::nullopt;
    const QString escapedSsid = escapeJoinField(ssid);
    // Open is tested before the password, so a direct call with open true and a password gives the
    // nopass form; joinQrData passes open only when there is no password.
    if (open)
        return QStringLiteral("WIFI:T:nopass;S:") + escapedSsid + QStringLiteral(";;");
    if (hasText(password))
        return QStringLiteral("WIFI:T:WPA;S:") + escapedSsid + QStringLiteral(";P:") + escapeJoinField(*password)
            + QStringLiteral(";;");
    // A network that is neither open nor has a password gets no join text.
    return std::nullopt;
}
