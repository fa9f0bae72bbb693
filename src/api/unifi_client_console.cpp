// The console login, used only to read WiFi pass phrases from the classic network API. The session
// lives for one call: every listing logs in again, and the token is never stored or logged.

#include "api/unifi_client.h"

#include "models/wifi_network.h"

#include <QRegularExpression>

#include <algorithm>

// Chooses between two routes. Without usable credentials it lists through the integration API and
// does no login. With them it logs in to the classic API, resolves the site name, and reads the
// WLAN configuration with that session. It then sorts guest networks to the front. For example,
// [A, B(guest), C(guest)] becomes [B, C, A], and the stable sort keeps B ahead of C.
QCoro::Task<QList<WifiNetwork>> UnifiClient::listGuestWifi(
    QString siteId, std::optional<QString> user, std::optional<QString> password)
{
    // Holding a shared pointer to the client keeps it alive across every suspension of this
    // coroutine. The other coroutines here take one for the same reason.
    auto self = shared_from_this();
    // The user name counts as missing when blank after trimming. The password is not trimmed, so
    // only an empty password counts as missing.
    if (!user || user->trimmed().isEmpty() || !password || password->isEmpty())
        co_return co_await listWifiNetworks(std::move(siteId));

    // The order is fixed: each step needs the session from the login, and the WLAN path needs the
    // site name resolved in the step before it.
    const ClassicToken session = co_await classicLogin(user->trimmed(), *password);
    const QString siteName = co_await classicSiteName(session, siteId);
    QList<WifiNetwork> networks = co_await classicWlanConf(session, siteName);
    std::stable_sort(networks.begin(), networks.end(),
        [](const WifiNetwork& a, const WifiNetwork& b) { return a.guest && !b.guest; });
    co_return networks;
}

// The session token travels only as the TOKEN cookie. The CSRF header is added only when the login
// produced one.
HttpHeaders UnifiClient::classicHeaders(const ClassicToken& session) const
{
    HttpHeaders result {
        { "Accept", "application/json" },
        { "Cookie", "TOKEN=" + session.token.toUtf8() },
    };
    if (session.csrf)
        result.append({ "X-CSRF-Token", session.csrf->toUtf8() });
    return result;
}

// Posts the credentials as JSON to the bare address and takes the session token from the
// Set-Cookie header. The CSRF value is looked for in x-updated-csrf-token, then x-csrf-token, then
// the token's own JWT payload. It stays empty if none of them has it.
QCoro::Task<UnifiClient::ClassicToken> UnifiClient::classicLogin(QString user, QString password)
{
    auto self = shared_from_this();
    Json credentials = Json::object();
    credentials["username"] = json::toStd(user);
    credentials["password"] = json::toStd(password);
    // Serialising through the JSON library escapes quotes and backslashes in the credentials,
    // which string concatenation would not.
    const std::string body = credentials.dump();

    HttpRequest request;
    request.method = "POST";
    request.url = rootUri(QStringLiteral("/api/auth/login"));
    request.headers = { { "Accept", "application/json" }, { "Content-Type", "application/json" } };
    request.body = QByteArray(body.data(), qsizetype(body.size()));
    const HttpResponse response = co_await send(std::move(request));

    // Ahead of the general status rule: a refused login is about the user's credentials, not the key.
    if (response.status == 401 || response.status == 403)
        throw UnifiException(QStringLiteral("Controller login failed — check the username/password"),
            UnifiErrorCode::login, response.status);
    // Every other non-success status is left to the general rule in ensureOk.
    ensureOk(response);

    ClassicToken session;
    const std::optional<QString> token = tokenFromSetCookie(response.header("set-cookie"));
    if (!token)
        throw UnifiException(
            QStringLiteral("Controller login succeeded but no session cookie was returned"), UnifiErrorCode::noSession);
    session.token = *token;
    if (auto csrf = response.header("x-updated-csrf-token"))
        session.csrf = QString::fromUtf8(*csrf);
    else if (auto plain = response.header("x-csrf-token"))
        session.csrf = QString::fromUtf8(*plain);
    else
        session.csrf = csrfFromJwt(session.token);
    co_return session;
}

// The pattern accepts TOKEN= only at the start or after ';', ',' or whitespace, so a cookie such
// as XTOKEN=… is not taken. The value stops at the next such separator. For example, "id=1,
// TOKEN=abc; Path=/" yields "abc". A missing or empty header gives nothing.
std::optional<QString> UnifiClient::tokenFromSetCookie(const std::optional<QByteArray>& header)
{
    if (!header || header->isEmpty())
        return std::nullopt;
    static const QRegularExpression pattern(QStringLiteral("(?:^|[;,\\s])TOKEN=([^;,\\s]+)"));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(*header));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

// Reads the second dot-separated part of the token as base64url JSON and returns its csrfToken
// claim in text form. Anything malformed gives nothing rather than an error.
std::optional<QString> UnifiClient::csrfFromJwt(const QString& token)
{
    const QStringList parts = token.split(u'.');
    if (parts.size() < 2)
        return std::nullopt;
    // The base64url alphabet is mapped to standard base64 and padded to a multiple of four. A
    // 22-character payload gets two '=' to reach 24.
    QByteArray payload = parts[1].toLatin1().replace('-', '+').replace('_', '/');
    while (payload.size() % 4 != 0)
        payload.append('=');
    const auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // nlohmann rejects text that is not UTF-8, which covers the UTF-8 step.
    const std::optional<Json> claims
        = json::parse(std::string_view(decoded.decoded.constData(), decoded.decoded.size()));
    if (!claims)
        return std::nullopt;
    if (const Json* csrf = json::present(*claims, "csrfToken"))
        return json::textForm(*csrf);
    return std::nullopt;
}

// Matches the given site id case-insensitively against each site's _id, name or desc, and the
// first site that matches wins. With no match, the first listed site is used. An empty site list
// throws noClassicSites.
QCoro::Task<QString> UnifiClient::classicSiteName(ClassicToken session, QString siteId)
{
    auto self = shared_from_this();
    HttpRequest request;
    request.url = rootUri(QStringLiteral("/proxy/network/api/self/sites"));
    request.headers = classicHeaders(session);
    const QList<Json> sites = decodeList(co_await send(std::move(request)));
    if (sites.isEmpty())
        throw UnifiException(
            QStringLiteral("No classic sites available for this controller"), UnifiErrorCode::noClassicSites);

    const QString wanted = siteId.toLower();
    const Json* chosen = &sites.first();
    for (const Json& site : sites) {
        static constexpr const char* kKeys[] = { "_id", "name", "desc" };
        const bool matches = std::any_of(std::begin(kKeys), std::end(kKeys), [&](const char* key) {
            const std::optional<QString> value = json::textOf(site, { key });
            return value && value->toLower() == wanted;
        });
        if (matches) {
            chosen = &site;
            break;
        }
    }
    const std::optional<QString> name = json::textOf(*chosen, { "name" });
    // A chosen site with no name, or an empty one, falls back to "default".
    co_return name && !name->isEmpty() ? *name : QStringLiteral("default");
}

// Builds the site-scoped wlanconf path with the site name passed through pathSegment. It returns
// the entries in the controller's order.
QCoro::Task<QList<WifiNetwork>> UnifiClient::classicWlanConf(ClassicToken session, QString siteName)
{
    auto self = shared_from_this();
    HttpRequest request;
    request.url
        = rootUri(QStringLiteral("/proxy/network/api/s/") + pathSegment(siteName) + QStringLiteral("/rest/wlanconf"));
    request.headers = classicHeaders(session);
    QList<WifiNetwork> networks;
    for (const Json& wlan : decodeList(co_await send(std::move(request)))) {
        const auto enabled = wlan.find("enabled");
        // Only an explicit boolean false drops an entry. A missing or non-boolean "enabled" keeps
        // the network.
        if (enabled != wlan.end() && enabled->is_boolean() && !enabled->get<bool>())
            continue;
        networks.append(WifiNetwork::fromJson(wlan));
    }
    co_return networks;
}
