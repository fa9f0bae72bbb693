/*
 * Decodes base64 in either alphabet by checking length and padding itself, mapping "+" and "/" to
 * "-" and "_", and handing the result to Qt's strict URL-safe decoder.
 */
#include "models/base64_text.h"

namespace base64text {

namespace {

bool isAlphabet(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'/'
        || c == u'-' || c == u'_';
}

} // namespace

std::optional<QByteArray> decode(const QString& text, Padding padding)
{
    qsizetype dataLength = text.size();
    // Trailing "=" are counted apart from the data; e.g. "QQ==" has dataLength 2 and padLength 2.
    while (dataLength > 0 && text.at(dataLength - 1) == u'=')
        --dataLength;
    const qsizetype padLength = text.size() - dataLength;
    if (dataLength % 4 == 1)
        return std::nullopt;
    if (padLength > 0 || padding == Padding::required) {
        // Written padding needs a total length that is a multiple of four and at most two "="; so
        // "QQ=" fails here.
        if (text.size() % 4 != 0 || padLength > 2)
            return std::nullopt;
    }
    QByteArray normalised;
    normalised.reserve(dataLength);
    for (qsizetype i = 0; i < dataLength; ++i) {
        const QChar c = text.at(i);
        if (!isAlphabet(c))
            return std::nullopt;
        normalised.append(c == u'+' ? '-' : c == u'/' ? '_' : static_cast<char>(c.unicode()));
    }
    const auto result = QByteArray::fromBase64Encoding(normalised,
        QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals | QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

} // namespace base64text
