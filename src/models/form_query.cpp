/*
 * Writes and reads form-encoded query components. encode percent-escapes the UTF-8 bytes of a
 * value, and parse splits a query into name and value pairs, running each through decodeComponent.
 * Decoding works on bytes rather than characters. A multi-byte character escaped as several %XX
 * groups is therefore rebuilt before the whole component is checked as UTF-8.
 */
#include "models/form_query.h"

#include <QStringDecoder>

namespace formquery {

namespace {

bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<QString> decodeComponent(QStringView component)
{
    // Decodes the UTF-8 bytes so that the %XX escapes of one character join back into that
    // character. Example: "%C3%A9+x" gives the bytes C3 A9 20 78, which decode to "é x".
    const QByteArray raw = component.toUtf8();
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw.at(i);
        if (c == '+') {
            bytes.append(' ');
        } else if (c == '%') {
            // Both hex digits must lie inside the text. For "%4" at the end, high is -1 and so low
            // is -1 too. One test then rejects a short escape and a bad digit alike.
            const int high = i + 2 < raw.size() ? hexValue(raw.at(i + 1)) : -1;
            const int low = high >= 0 ? hexValue(raw.at(i + 2)) : -1;
            if (low < 0)
                return std::nullopt;
            bytes.append(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            bytes.append(c);
        }
    }
    // Stateless, so that a sequence cut off at the end counts as an error instead of being held
    // back for input that never comes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QString encode(const QString& value)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    QString out;
    for (const char c : value.toUtf8()) {
        if (c == ' ') {
            out += u'+';
        } else if (isUnreserved(c)) {
            out += QLatin1Char(c);
        } else {
            // Cast to unsigned so that bytes of 0x80 and above split cleanly into two nibbles.
            // Example: é, bytes C3 A9, becomes "%C3%A9".
            const auto byte = static_cast<unsigned char>(c);
            out += u'%';
            out += QLatin1Char(hex[byte >> 4]);
            out += QLatin1Char(hex[byte & 0x0F]);
        }
    }
    return out;
}

std::optional<QHash<QString, QString>> parse(QStringView query)
{
    QHash<QString, QString> result;
    for (const QStringView part : query.split(u'&')) {
        const qsizetype equals = part.indexOf(u'=');
        const auto name = decodeComponent(equals < 0 ? part : part.left(equals));
        // A part without "=" decodes an empty view, which yields the empty value rather than a
        // failure.
        const auto value = decodeComponent(equals < 0 ? QStringView() : part.mid(equals + 1));
        if (!name || !value)
            return std::nullopt;
        // Empty names are dropped only after both halves have decoded, so "=%zz" still fails the
        // whole query. insert replaces, so the last of a repeated name wins.
        if (!name->isEmpty())
            result.insert(*name, *value);
    }
    return result;
}

} // namespace formquery
