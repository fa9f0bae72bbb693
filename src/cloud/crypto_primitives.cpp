/*
 * Implements the cryptographic building blocks on libsodium: hashing, HMAC, HKDF key derivation,
 * XChaCha20-Poly1305 sealing and name-based UUIDs. seal and open wrap a JSON object in a versioned
 * envelope whose associated data is the label followed by the context, so an envelope opens only
 * under the same label, context and key. Every libsodium call is preceded, directly or through
 * hmacSha256, by a one-time library initialisation. Key copies and intermediate secrets are zeroed
 * before they go out of scope.
 */
#include "cloud/crypto_primitives.h"

#include "cloud/cloud_crypto.h"

#include <QStringDecoder>

#include <sodium.h>

namespace cryptoprimitives {

namespace {

void ensureSodium()
{
    // The static runs sodium_init once per process; a failed start is kept, so every later call
    // throws again rather than retrying.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

const unsigned char* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

unsigned char* bytes(QByteArray& data)
{
    return reinterpret_cast<unsigned char*>(data.data());
}

QByteArray utf8(const QByteArray& label, const QString& text)
{
    return label + text.toUtf8();
}

// Wipes a key copy however the operation ends.
struct WipedOnExit {
    // Held by reference and declared after the key copy, so it is destroyed and wipes the bytes
    // before the copy itself is released, including when an exception leaves the function.
    QByteArray& bytes;
    ~WipedOnExit() { sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size())); }
};

QByteArray envelopeKey(const QString& key)
{
    const QByteArray decoded = CloudCrypto::decode(key);
    // Checked here so that seal and open refuse a wrongly sized key before any other input is
    // inspected.
    if (decoded.size() != keyBytes)
        throw ArgumentError("The envelope key must be 32 bytes");
    return decoded;
}

} // namespace

QByteArray sha256(const QByteArray& message)
{
    ensureSodium();
    QByteArray digest(crypto_hash_sha256_BYTES, Qt::Uninitialized);
    crypto_hash_sha256(bytes(digest), bytes(message), static_cast<unsigned long long>(message.size()));
    return digest;
}

QByteArray hmacSha256(const QByteArray& key, const QByteArray& message)
{
    ensureSodium();
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, bytes(key), static_cast<size_t>(key.size()));
    crypto_auth_hmacsha256_update(&state, bytes(message), static_cast<unsigned long long>(message.size()));
    QByteArray mac(crypto_auth_hmacsha256_BYTES, Qt::Uninitialized);
    crypto_auth_hmacsha256_final(&state, bytes(mac));
    // The state holds the key's padded blocks, so it is zeroed once the tag is out.
    sodium_memzero(&state, sizeof state);
    return mac;
}

QByteArray hkdfSha256(const QByteArray& ikm, const QByteArray& salt, const QByteArray& info, int length)
{
    constexpr int hashLength = crypto_auth_hmacsha256_BYTES;
    // With 32-byte blocks the counter byte can reach 255, which gives at most 8160 bytes; a length
    // of 0 skips the loop and returns an empty array.
    if (length < 0 || length > 255 * hashLength)
        throw ArgumentError("HKDF output length out of range");
    // An absent salt is HashLen zero bytes; HMAC pads an empty key with zeros to the same effect.
    QByteArray prk = hmacSha256(salt, ikm);
    QByteArray output;
    QByteArray block;
    // Each block is HMAC(prk, previous block + info + counter), and the first uses an empty
    // previous block; for length 40 two blocks give 64 bytes, which are then truncated to 40.
    for (int counter = 1; output.size() < length; ++counter) {
        block = hmacSha256(prk, block + info + static_cast<char>(counter));
        output += block;
    }
    sodium_memzero(prk.data(), static_cast<size_t>(prk.size()));
    output.truncate(length);
    return output;
}

QByteArray xchachaSeal(
    const QByteArray& plaintext, const QByteArray& ad, const QByteArray& nonce, const QByteArray& key)
{
    ensureSodium();
    if (key.size() != keyBytes)
        throw ArgumentError("The envelope key must be 32 bytes");
    if (nonce.size() != nonceBytes)
        throw ArgumentError("The envelope nonce must be 24 bytes");
    // The ciphertext is the plaintext length plus the 16-byte tag, and sealedLength confirms the
    // size actually written.
    QByteArray sealed(plaintext.size() + tagBytes, Qt::Uninitialized);
    unsigned long long sealedLength = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(bytes(sealed), &sealedLength, bytes(plaintext),
        static_cast<unsigned long long>(plaintext.size()), bytes(ad), static_cast<unsigned long long>(ad.size()),
        nullptr, bytes(nonce), bytes(key));
    sealed.truncate(static_cast<qsizetype>(sealedLength));
    return sealed;
}

std::optional<QByteArray> xchachaOpen(
    const QByteArray& sealed, const QByteArray& ad, const QByteArray& nonce, const QByteArray& key)
{
    ensureSodium();
    if (key.size() != keyBytes)
        throw ArgumentError("The envelope key must be 32 bytes");
    // A malformed nonce or an input shorter than the tag is treated as a failed verification, and
    // the early return also avoids a negative buffer size.
    if (nonce.size() != nonceBytes || sealed.size() < tagBytes)
        return std::nullopt;
    QByteArray plaintext(sealed.size() - tagBytes, Qt::Uninitialized);
    unsigned long long plaintextLength = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(bytes(plaintext), &plaintextLength, nullptr, bytes(sealed),
            static_cast<unsigned long long>(sealed.size()), bytes(ad), static_cast<unsigned long long>(ad.size()),
            bytes(nonce), bytes(key))
        != 0)
        return std::nullopt;
    plaintext.truncate(static_cast<qsizetype>(plaintextLength));
    return plaintext;
}

QByteArray randomBytes(int count)
{
    ensureSodium();
    // A count of 0 gives an empty array.
    if (count < 0)
        throw ArgumentError("A byte count cannot be negative");
    QByteArray data(count, Qt::Uninitialized);
    randombytes_buf(data.data(), static_cast<size_t>(count));
    return data;
}

QString uuidText(QByteArray uuid, int version)
{
    if (uuid.size() != 16)
        throw ArgumentError("A UUID has 16 bytes");
    // Keeps the low nibble of byte 6 and sets the version in the high one, so with version 8 the
    // byte 0xAB becomes 0x8B; byte 8 gets the variant bits 10, so 0xFF becomes 0xBF.
    uuid[6] = static_cast<char>((static_cast<unsigned char>(uuid[6]) & 0x0F) | (version << 4));
    uuid[8] = static_cast<char>((static_cast<unsigned char>(uuid[8]) & 0x3F) | 0x80);
    const QString hex = QString::fromLatin1(uuid.toHex());
    // Groups the 32 hex digits as 8-4-4-4-12.
    return hex.mid(0, 8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-' + hex.mid(20);
}

QString stableUuid(const QByteArray& label, const QString& key, const QString& text)
{
    // Deterministic: the same key, label and text always give the same UUID, taken from the first
    // 16 bytes of the HMAC.
    const QByteArray mac = hmacSha256(CloudCrypto::decode(key), utf8(label, text));
    return uuidText(mac.left(16), 8);
}

QString derive(const QByteArray& label, const QString& secret, const QString& salt, const QString& purpose)
{
    // The salt text is used as UTF-8 and the info is the label followed by the purpose; the raw
    // 32-byte output is zeroed once it has been encoded.
    QByteArray derived = hkdfSha256(CloudCrypto::decode(secret), salt.toUtf8(), utf8(label, purpose), keyBytes);
    const QString encoded = CloudCrypto::encode(derived);
    sodium_memzero(derived.data(), static_cast<size_t>(derived.size()));
    return encoded;
}

Json seal(
    const QByteArray& label, const Json& value, const QString& key, const QString& context, const QByteArray& nonce)
{
    QByteArray keyBytes = envelopeKey(key);
    const WipedOnExit wipe { keyBytes };
    if (!value.is_object())
        throw TypeError("Only a JSON object can be sealed");
    std::string text;
    try {
        // Dumping throws a type error when a string inside the value is not valid UTF-8; it is
        // reported as an argument error instead.
        text = value.dump();
    } catch (const Json::type_error&) {
        throw ArgumentError("The sealed value holds text that is not UTF-8");
    }
    const QByteArray plaintext = QByteArray::fromStdString(text);
    const QByteArray sealed = xchachaSeal(plaintext, utf8(label, context), nonce, keyBytes);
    Json envelope = Json::object();
    envelope["version"] = 1;
    envelope["algorithm"] = "xchacha20poly1305";
    envelope["nonce"] = json::toStd(CloudCrypto::encode(nonce));
    envelope["ciphertext"] = json::toStd(CloudCrypto::encode(sealed));
    return envelope;
}

Json open(const QByteArray& label, const Json& envelope, const QString& key, const QString& context)
{
    QByteArray keyBytes = envelopeKey(key);
    const WipedOnExit wipe { keyBytes };
    const Json* version = json::present(envelope, "version");
    const Json* algorithm = json::present(envelope, "algorithm");
    // The version must be the number 1 and the algorithm must be exactly the named one; anything
    // else is refused before the member types are looked at.
    if (!version || !version->is_number() || *version != 1 || !algorithm || *algorithm != "xchacha20poly1305")
        throw FormatException("Unsupported encrypted envelope");
    const auto ciphertextMember = envelope.find("ciphertext");
    const auto nonceMember = envelope.find("nonce");
    if (ciphertextMember == envelope.end() || !ciphertextMember->is_string())
        throw TypeError("The envelope's ciphertext is not a text");
    if (nonceMember == envelope.end() || !nonceMember->is_string())
        throw TypeError("The envelope's nonce is not a text");
    const QByteArray sealed = CloudCrypto::decode(json::fromStd(ciphertextMember->get<std::string>()));
    const QByteArray nonce = CloudCrypto::decode(json::fromStd(nonceMember->get<std::string>()));
    // Structural problems throw a format error here, so a CryptoAuthenticationException means only
    // that the tag did not verify under this key, label and context.
    if (sealed.size() < tagBytes || nonce.size() != nonceBytes)
        throw FormatException("Invalid envelope");
    const auto plaintext = xchachaOpen(sealed, utf8(label, context), nonce, keyBytes);
    if (!plaintext)
        throw CryptoAuthenticationException();

    // Decrypted bytes are checked as strict UTF-8 before they are parsed, so invalid text is
    // refused rather than passed on to the JSON parser.
    QStringDecoder strictUtf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)strictUtf8.decode(*plaintext);
    if (strictUtf8.hasError())
        throw FormatException("The envelope's content is not UTF-8");
    const auto parsed = json::parse(std::string_view(plaintext->constData(), static_cast<size_t>(plaintext->size())));
    if (!parsed)
        throw FormatException("The envelope's content is not JSON");
    // Mirrors seal, which accepts only objects, so any other JSON value is refused.
    if (!parsed->is_object())
        throw TypeError("The envelope's content is not a JSON object");
    return *parsed;
}

} // namespace cryptoprimitives
