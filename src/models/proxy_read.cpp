/*
 * Implements the proxyRead helpers. fail throws ProxyFormatError, valueOf treats null as missing,
 * and the text and integer readers refuse mistyped values. The regular expressions are anchored so
 * that they check ids, scopes and UUIDs against the whole text. Each pattern is built once, as a
 * function-local static.
 */
#include "models/proxy_read.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace proxyRead {

namespace {

// Because the pattern is anchored, hasMatch means the whole text matched.
bool matchesWhole(const QRegularExpression& pattern, const QString& text)
{
    return pattern.match(text).hasMatch();
}

QRegularExpression anchored(const char* pattern)
{
    // QRegularExpression::anchoredPattern wraps the pattern as \A(?:...)\z, so the match must span
    // the full string.
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern)));
}

} // namespace

void fail(const char* message)
{
    throw ProxyFormatError(message);
}

const Json* valueOf(const Json& object, std::string_view key)
{
    return json::present(object, key);
}

QString nonBlankText(const Json* value, const char* message)
{
    if (!value || !value->is_string())
        fail(message);
    // Trimming comes before the emptiness test, so "  " fails while " a " returns "a".
    const QString text = json::fromStd(value->get<std::string>()).trimmed();
    if (text.isEmpty())
        fail(message);
    return text;
}

std::optional<qint64> integer(const Json* value)
{
    if (!value)
        return std::nullopt;
    // An unsigned value above the largest qint64, such as 2^63, gives none rather than wrapping to
    // a negative number.
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (number > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(number);
    }
    // Floating values are not integers here, so 1.0 gives none, and so do strings such as "5".
    if (value->is_number_integer())
        return value->get<qint64>();
    return std::nullopt;
}

qint64 positiveIntegerUpTo(const Json* value, qint64 cap, const char* message)
{
    // Integers beyond the signed range are still integers above any cap.
    if (value && value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        // Among unsigned values, only 0 is below 1.
        if (number < 1)
            fail(message);
        // Unsigned values beyond the signed range are clamped directly: for example, 2^64-1 with a
        // cap of 100 gives 100.
        return qint64(std::min<std::uint64_t>(number, std::uint64_t(cap)));
    }
    const std::optional<qint64> number = integer(value);
    // Zero, negatives, floating values, missing values and null all fail with the caller's
    // message.
    if (!number || *number < 1)
        fail(message);
    return std::min(*number, cap);
}

bool isText(const Json* value, std::string_view expected)
{
    return value && value->is_string() && value->get_ref<const std::string&>() == expected;
}

bool isSiteId(const QString& text)
{
    static const QRegularExpression pattern = anchored("[A-Za-z0-9_-]{1,128}");
    return matchesWhole(pattern, text);
}

bool isProfileId(const QString& text)
{
    static const QRegularExpression pattern = anchored("[A-Za-z0-9_-]{1,64}");
    return matchesWhole(pattern, text);
}

bool isJournalScope(const QString& text)
{
    static const QRegularExpression pattern = anchored("[0-9a-f]{64}");
    return matchesWhole(pattern, text);
}

bool isLowerCaseUuid(const QString& text)
{
    static const QRegularExpression pattern = anchored("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    return matchesWhole(pattern, text);
}

qsizetype codePoints(const QString& text)
{
    // Counts Unicode code points, so a character stored as a surrogate pair counts once, unlike
    // QString::size.
    return text.toUcs4().size();
}

} // namespace proxyRead
