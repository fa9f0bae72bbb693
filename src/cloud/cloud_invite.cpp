#include "cloud/cloud_invite.h"

#include "cloud/cloud_crypto.h"
#include "cloud/cloud_vault.h"
#include "models/errors.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace {

const QString scheme = QStringLiteral("kivora");

// The one "v" and the one "server" of a link's query, and nothing else; the server when they are.
std::optional<QString> invitedServer(const QUrl& url)
{
    const QList<std::pair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    if (items.size() != 2)
        return std::nullopt;
    std::optional<QString> version;
    std::optional<QString> server;
    for (const auto& [name, value] : items) {
        if (name == u"v" && !version)
            version = value;
        else if (name == u"server" && !server)
            server = value;
        else
            return std::nullopt;
    }
    if (!version || *version != u"1" || !server)
        return std::nullopt;
    return server;
}

} // namespace

bool isSharingCode(const QString& text)
{
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{8}\\.[A-Za-z0-9_-]{22}")));
    if (!form.match(text).hasMatch())
        return false;
    const QString secret = text.mid(9);
    try {
        const QByteArray bytes = CloudCrypto::decode(secret);
        return bytes.size() == 16 && CloudCrypto::encode(bytes) == secret;
    } catch (const FormatException&) {
        return false;
    }
}

CloudInvite CloudInvite::parse(const QString& text, const QString& server)
{
    const QString trimmed = text.trimmed();
    CloudInvite invite;
    // A bare code reads as a URL without a scheme (a path), so it falls through to the code check.
    const QUrl url(trimmed, QUrl::StrictMode);
    if (url.isValid() && url.scheme() == scheme) {
        const std::optional<QString> invited
            = url.host() == u"cloud" && url.userInfo().isEmpty() && url.port() == -1 && url.path().isEmpty()
            ? invitedServer(url)
            : std::nullopt;
        if (!invited)
            throw FormatException("Invalid cloud invite");
        invite.server = *invited;
        invite.code = url.fragment(QUrl::FullyDecoded);
    } else {
        invite.server = server;
        invite.code = trimmed;
    }
    if (!isSharingCode(invite.code))
        throw FormatException("Invalid sharing code");
    invite.server = CloudVault::origin(invite.server);
    return invite;
}

QString CloudInvite::encode() const
{
    // Built by hand: QUrlQuery leaves ":" and "/" of the origin unencoded, and a query component
    // must carry them encoded.
    return scheme + QStringLiteral("://cloud?v=1&server=") + QString::fromLatin1(QUrl::toPercentEncoding(server)) + u'#'
        + code;
}

QString CloudInvite::toString() const
{
    return QStringLiteral("CloudInvite([redacted])");
}
