#pragma once

#include <QString>

// Whether the text is a sharing code: an 8-character locator, ".", and a 22-character secret, both
// unpadded base64url, the secret the canonical text of 16 bytes. The canonical test is what refuses
// a secret whose 4 spare bits are set, which the decoder itself ignores.
bool isSharingCode(const QString& text);

// An invitation to a shared cloud profile: the service's origin and a sharing code. Its link form is
// kivora://cloud?v=1&server=<origin, percent-encoded>#<code>. The code is a secret, so the text
// form never shows it.
struct CloudInvite {
    QString server; // origin text
    QString code;

    // text is a link or a bare code; server is the address to use with a bare code. FormatException
    // "Invalid cloud invite" for a malformed link, "Invalid sharing code" for a malformed code, and
    // CloudException("invalid_service_url") for an address that breaks the origin rule.
    static CloudInvite parse(const QString& text, const QString& server);
    QString encode() const;
    // "CloudInvite([redacted])"
    QString toString() const;
};
