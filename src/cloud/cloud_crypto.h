#pragma once

#include "models/errors.h"
#include "models/json_read.h"

#include <QByteArray>
#include <QString>

// A sealed envelope that does not verify: wrong key, wrong context or altered bytes.
class CryptoAuthenticationException : public std::runtime_error {
public:
    CryptoAuthenticationException();
};

// The one set of cryptographic operations for data the application encrypts itself. Keys,
// secrets, nonces and ciphertexts travel as unpadded base64url. Every derivation purpose,
// associated-data context and keyed-UUID message gets the protocol label put in front here;
// callers pass only their own part.
//
// Failures: FormatException for text that is not base64url or a malformed envelope,
// TypeError for members or payloads of the wrong JSON type, ArgumentError for a sealing key
// that is not 32 bytes, CryptoAuthenticationException when an envelope does not verify.
class CloudCrypto {
public:
    CloudCrypto() = delete;

    static QString random(int byteCount);
    static QString uuid();
    static QString stableUuid(const QString& key, const QString& text);
    static QString hash(const QString& text);
    static QString derive(const QString& secret, const QString& salt, const QString& purpose);
    // value must be a JSON object; its members are sealed in their order.
    static Json seal(const Json& value, const QString& key, const QString& context);
    static Json open(const Json& envelope, const QString& key, const QString& context);
    static QString encode(const QByteArray& bytes);
    static QByteArray decode(const QString& text);
    // Whether the text is the one unpadded base64url text of byteCount bytes: the decoder ignores
    // spare bits and accepts padding and the standard alphabet, which this refuses.
    static bool isCanonical(const QString& text, int byteCount);
};
