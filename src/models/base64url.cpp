/*
 * Thin wrappers over QByteArray's base64 functions in the URL-safe alphabet; encode drops trailing
 * "=" unless padded is set, and decode refuses any character outside that alphabet.
 */
#include "models/base64url.h"

namespace base64url {

QString encode(const QByteArray& bytes, bool padded)
{
    QByteArray::Base64Options options = QByteArray::Base64UrlEncoding;
    if (!padded)
        options |= QByteArray::OmitTrailingEquals;
    return QString::fromLatin1(bytes.toBase64(options));
}

std::optional<QByteArray> decode(const QString& text)
{
    const auto result = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    // Characters outside Latin-1 become '?' in toLatin1(), which the decoder rejects.
    if (!result)
        return std::nullopt;
    return *result;
}

} // namespace base64url
