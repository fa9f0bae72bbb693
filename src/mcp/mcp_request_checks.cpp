/*
 * Decides whether an HTTP request to the local MCP endpoint may go on to send its body. refusalFor
 * runs its checks in a fixed order (path, Host, Origin, bearer token, method, protocol version,
 * content type) and returns the first failure as a status, a text and any extra headers. The
 * helpers above it each parse one header value. Headers are looked up by their exact lower-case
 * name through McpRequestHead::values, and a repeated Origin, Authorization or version header is
 * refused with a plain 500 instead of picking one of the copies.
 */
#include "mcp/mcp_request_checks.h"

#include "mcp/mcp_protocol.h"

#include <QUrl>

#include <algorithm>

namespace {

const QByteArray kPath = QByteArrayLiteral("/mcp");
const QByteArray kBearerPrefix = QByteArrayLiteral("Bearer ");

bool allDigits(const QByteArray& text)
{
    // An empty text is not all digits, so "localhost:" keeps its colon and then fails the loopback
    // comparison.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

McpRefusal refusal(int status, QByteArray text, QList<std::pair<QByteArray, QByteArray>> headers = {})
{
    return McpRefusal { status, std::move(text), std::move(headers) };
}

McpRefusal repeatedHeader()
{
    return refusal(500, "Error");
}

} // namespace

QList<QByteArray> McpRequestHead::values(const QByteArray& name) const
{
    QList<QByteArray> found;
    for (const auto& [headerName, value] : headers) {
        if (headerName == name)
            found.append(value);
    }
    return found;
}

QByteArray requestPathOf(const QByteArray& target)
{
    // The query is cut off first, so "/mcp?x=1" becomes "/mcp".
    QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    const qsizetype scheme = path.indexOf("://");
    if (scheme > 0 && !path.startsWith('/')) {
        const qsizetype slash = path.indexOf('/', scheme + 3);
        path = slash < 0 ? QByteArray() : path.mid(slash);
    }
    return path;
}

QByteArray hostPartOf(const QByteArray& hostValue)
{
    const qsizetype colon = hostValue.lastIndexOf(':');
    // The bracket test keeps "[::1]" whole, because its last colon lies before "]". "[::1]:8080"
    // has its last colon after "]" and digits behind it, so it gives "[::1]".
    if (colon < 0 || colon < hostValue.lastIndexOf(']'))
        return hostValue;
    if (!allDigits(hostValue.mid(colon + 1)))
        return hostValue;
    return hostValue.left(colon);
}

bool isLoopbackHost(const QByteArray& hostValue)
{
    const QByteArray host = hostPartOf(hostValue);
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

bool isLoopbackOrigin(const QByteArray& originValue)
{
    const QUrl url(QString::fromUtf8(originValue), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString host = url.host().toLower();
    return host == u"127.0.0.1" || host == u"localhost" || host == u"::1";
}

std::optional<QByteArray> bearerToken(const QByteArray& authorization)
{
    if (!authorization.startsWith(kBearerPrefix))
        return std::nullopt;
    // A header of just "Bearer " yields an empty token. It matches no stored token, because the
    // length difference alone makes constantTimeEquals false.
    return authorization.mid(kBearerPrefix.size()).trimmed();
}

bool constantTimeEquals(const QByteArray& presented, const QByteArray& expected)
{
    // Kept in an unsigned type so that the XOR of the lengths cannot overflow into a sign.
    quint64 difference = quint64(presented.size()) ^ quint64(expected.size());
    // The loop runs over the presented bytes only and reads 0 past the end of the expected value.
    // The length XOR above already holds any mismatch, so the first 3 bytes of a 43-byte token
    // still give a non-zero difference.
    for (qsizetype i = 0; i < presented.size(); ++i) {
        const quint8 theirs = quint8(presented[i]);
        const quint8 ours = i < expected.size() ? quint8(expected[i]) : 0;
        difference |= quint64(theirs ^ ours);
    }
    return difference == 0;
}

bool isJsonMediaType(const QByteArray& contentType)
{
    const qsizetype semicolon = contentType.indexOf(';');
    // Parameters after ";" are dropped before the comparison, so "Application/JSON; charset=utf-8"
    // matches.
    return contentType.left(semicolon < 0 ? contentType.size() : semicolon).trimmed().toLower() == "application/json";
}

std::optional<McpRefusal> refusalFor(const McpRequestHead& head, const std::function<QString()>& currentToken)
{
    if (requestPathOf(head.target) != kPath)
        return refusal(404, "Not found");

    // A web page that rebinds its own name to 127.0.0.1 still sends that name as the host.
    const QList<QByteArray> hosts = head.values("host");
    // Exactly one Host header is required. Both none and two are answered with 403, not with the
    // 500 used for repeats.
    if (hosts.size() != 1 || !isLoopbackHost(hosts.front()))
        return refusal(403, "Forbidden host");

    const QList<QByteArray> origins = head.values("origin");
    if (origins.size() > 1)
        return repeatedHeader();
    // A missing Origin passes; only an Origin that is present has to name a loopback host.
    if (origins.size() == 1 && !isLoopbackOrigin(origins.front()))
        return refusal(403, "Forbidden origin");

    const QList<QByteArray> authorizations = head.values("authorization");
    if (authorizations.size() > 1)
        return repeatedHeader();
    // A value of another scheme, for example "Basic …", gives no token and so the same 401 as a
    // missing header.
    const std::optional<QByteArray> presented
        = authorizations.isEmpty() ? std::nullopt : bearerToken(authorizations.front());
    // No settings loaded means no token: an empty expected token matches nothing, not an empty bearer.
    const QByteArray expected = currentToken().toUtf8();
    if (!presented || expected.isEmpty() || !constantTimeEquals(*presented, expected))
        return refusal(401, "Missing or wrong token");

    // The method is checked only after the token, so a caller without the token gets 401 whatever
    // its method. The 405 adds an Allow header.
    if (head.method != "POST")
        return refusal(405, "Use POST", { { "allow", "POST" } });

    const QList<QByteArray> versions = head.values("mcp-protocol-version");
    if (versions.size() > 1)
        return repeatedHeader();
    // A missing version header passes. A present one must equal an entry of kMcpProtocolVersions
    // exactly.
    if (versions.size() == 1
        && std::find(kMcpProtocolVersions.begin(), kMcpProtocolVersions.end(), versions.front().toStdString())
            == kMcpProtocolVersions.end())
        return refusal(400, "Unsupported MCP-Protocol-Version " + versions.front());

    const QList<QByteArray> contentTypes = head.values("content-type");
    // Exactly one Content-Type is needed, so a missing header is refused with 415 just like a
    // wrong type.
    if (contentTypes.size() != 1 || !isJsonMediaType(contentTypes.front()))
        return refusal(415, "Expected application/json");
    return std::nullopt;
}
