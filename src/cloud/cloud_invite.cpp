/*
 * Reads an invitation from a link or a bare sharing code, checks the code's form, and normalizes
 * the server through CloudVault::origin. encode rebuilds the link from the stored origin and code.
 */
#include "cloud/cloud_invite.h"

#include "cloud/cloud_crypto.h"
#include "cloud/cloud_link.h"
#include "cloud/cloud_vault.h"
#include "models/errors.h"

#include <QRegularExpression>

namespace {

const QString host = QStringLiteral("cloud");

} // namespace

bool isSharingCode(const QString& text)
{
    // The pattern checks only the alphabet and the 8-character, dot, 22-character layout. mid(9)
    // then skips the locator and the dot, so isCanonical sees just the secret.
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{8}\\.[A-Za-z0-9_-]{22}")));
    return form.match(text).hasMatch() && CloudCrypto::isCanonical(text.mid(9), 16);
}

CloudInvite CloudInvite::parse(const QString& text, const QString& server)
{
    const QString trimmed = text.trimmed();
    CloudInvite invite;
    // A bare code reads as a URL without a scheme (a path), so it falls through to the code check.
    if (const std::optional<QUrl> url = kivoraUrl(trimmed)) {
        const std::optional<QStringList> values
            = linkValues(*url, host, { QStringLiteral("v"), QStringLiteral("server") });
        if (!values)
            throw FormatException("Invalid cloud invite");
        // at(1) is the "server" value, in the order the keys were requested; the fully decoded
        // fragment is the code.
        invite.server = values->at(1);
        invite.code = url->fragment(QUrl::FullyDecoded);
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
    return linkStart(host, server) + u'#' + code;
}

QString CloudInvite::toString() const
{
    return QStringLiteral("CloudInvite([redacted])");
}
