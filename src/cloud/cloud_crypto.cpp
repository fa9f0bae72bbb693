/*
 * Thin layer over the crypto primitives. It passes the protocol prefix as the label to every keyed
 * operation and converts bytes to unpadded base64url text and back. seal draws fresh random nonce
 * bytes on each call, so sealing the same value twice gives different envelopes.
 */
#include "cloud/cloud_crypto.h"

#include "cloud/cloud_labels.h"
#include "cloud/crypto_primitives.h"
#include "models/base64_text.h"

namespace {

QByteArray label()
{
    return QByteArray(cloudlabels::protocolPrefix.data(), static_cast<qsizetype>(cloudlabels::protocolPrefix.size()));
}

} // namespace

CryptoAuthenticationException::CryptoAuthenticationException()
    : std::runtime_error("The encrypted envelope could not be authenticated")
{
}

QString CloudCrypto::random(int byteCount)
{
    return encode(cryptoprimitives::randomBytes(byteCount));
}

QString CloudCrypto::uuid()
{
    return cryptoprimitives::uuidText(cryptoprimitives::randomBytes(16), 4);
}

QString CloudCrypto::stableUuid(const QString& key, const QString& text)
{
    return cryptoprimitives::stableUuid(label(), key, text);
}

QString CloudCrypto::hash(const QString& text)
{
    return encode(cryptoprimitives::sha256(text.toUtf8()));
}

QString CloudCrypto::derive(const QString& secret, const QString& salt, const QString& purpose)
{
    return cryptoprimitives::derive(label(), secret, salt, purpose);
}

Json CloudCrypto::seal(const Json& value, const QString& key, const QString& context)
{
    return cryptoprimitives::seal(
        label(), value, key, context, cryptoprimitives::randomBytes(cryptoprimitives::nonceBytes));
}

Json CloudCrypto::open(const Json& envelope, const QString& key, const QString& context)
{
    return cryptoprimitives::open(label(), envelope, key, context);
}

QString CloudCrypto::encode(const QByteArray& bytes)
{
    // Base64UrlEncoding with OmitTrailingEquals gives the unpadded text that decode reads and
    // isCanonical compares against.
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray CloudCrypto::decode(const QString& text)
{
    const auto bytes = base64text::decode(text, base64text::Padding::optional);
    if (!bytes)
        throw FormatException("Invalid base64url text");
    return *bytes;
}

bool CloudCrypto::isCanonical(const QString& text, int byteCount)
{
    const auto bytes = base64text::decode(text, base64text::Padding::optional);
    // The decode-and-re-encode comparison refuses any other spelling of the same bytes, such as
    // padding, the standard alphabet or set spare bits. The size check refuses a wrong length: 16
    // bytes must come back as exactly 22 characters.
    return bytes && bytes->size() == byteCount && encode(*bytes) == text;
}
