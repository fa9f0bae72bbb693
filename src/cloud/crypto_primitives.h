#pragma once

#include "models/json_read.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The building blocks of CloudCrypto with the protocol label and the nonce passed in, so that
// they can be checked against published and recorded vectors. Application code calls
// CloudCrypto, which supplies the one protocol label and a fresh random nonce.
namespace cryptoprimitives {

inline constexpr int keyBytes = 32;
inline constexpr int nonceBytes = 24;
inline constexpr int tagBytes = 16;

QByteArray sha256(const QByteArray& message);
QByteArray hmacSha256(const QByteArray& key, const QByteArray& message);
// RFC 5869 with HMAC-SHA256; length at most 255 * 32.
QByteArray hkdfSha256(const QByteArray& ikm, const QByteArray& salt, const QByteArray& info, int length);
// XChaCha20-Poly1305 (IETF construction): ciphertext followed by the 16-byte tag.
QByteArray xchachaSeal(
    const QByteArray& plaintext, const QByteArray& ad, const QByteArray& nonce, const QByteArray& key);
// nullopt when the tag does not verify.
std::optional<QByteArray> xchachaOpen(
    const QByteArray& sealed, const QByteArray& ad, const QByteArray& nonce, const QByteArray& key);
QByteArray randomBytes(int count);

// 16 bytes as a UUID text with the given version nibble and the RFC 4122 variant.
QString uuidText(QByteArray bytes, int version);

QString stableUuid(const QByteArray& label, const QString& key, const QString& text);
QString derive(const QByteArray& label, const QString& secret, const QString& salt, const QString& purpose);
Json seal(
    const QByteArray& label, const Json& value, const QString& key, const QString& context, const QByteArray& nonce);
Json open(const QByteArray& label, const Json& envelope, const QString& key, const QString& context);

} // namespace cryptoprimitives
