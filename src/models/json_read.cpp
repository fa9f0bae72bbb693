/*
 * Provides tolerant readers over parsed JSON and the one way into the parser. Field readers go
 * through present, so a missing key and a null read alike. textForm turns any value into text,
 * which parseDecimal and parseDateTime then read, so numbers and times sent as strings still work.
 * parseDocument first scans the raw text with tooDeepAt and then builds the value with
 * PositionedDomParser. It turns every failure into a SyntaxError carrying a byte offset; parse
 * maps that to nullopt.
 */
#include "models/json_read.h"

#include "models/iso8601.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <string>

namespace json {

std::string toStd(const QString& text)
{
    return text.toStdString();
}

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

const Json* present(const Json& object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    // Null is treated like a missing key, which is what lets firstPresent move on to the next
    // candidate.
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

const Json* firstPresent(const Json& object, std::initializer_list<std::string_view> keys)
{
    for (const std::string_view key : keys) {
        if (const Json* value = present(object, key))
            return value;
    }
    return nullptr;
}

QString textForm(const Json& value)
{
    if (value.is_string())
        return fromStd(value.get_ref<const std::string&>());
    // dump gives a number its JSON text, e.g. 42 as "42", which the integer and date readers can
    // then parse.
    return fromStd(value.dump());
}

std::optional<QString> textOf(const Json& object, std::initializer_list<std::string_view> keys)
{
    if (const Json* value = firstPresent(object, keys))
        return textForm(*value);
    return std::nullopt;
}

std::optional<qint64> parseDecimal(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    int start = 0;
    bool negative = false;
    if (trimmed.front() == u'+' || trimmed.front() == u'-') {
        negative = trimmed.front() == u'-';
        start = 1;
    }
    // A lone sign is no number.
    if (start == trimmed.size())
        return std::nullopt;
    // Accumulate as a negative number so that INT64_MIN is representable.
    qint64 result = 0;
    for (int i = start; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // Tests before each step that result * 10 - digit stays at or above INT64_MIN. C++
        // division rounds a negative quotient up, which is exactly the ceiling this integer test
        // needs.
        if (result < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        result = result * 10 - digit;
    }
    // Example: "9223372036854775808" accumulates to INT64_MIN and is refused as positive, while
    // "-9223372036854775808" is kept.
    if (!negative) {
        if (result == std::numeric_limits<qint64>::min())
            return std::nullopt;
        result = -result;
    }
    return result;
}

std::optional<qint64> integerValue(const Json& value)
{
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        // nlohmann stores non-negative integers as unsigned; one above INT64_MAX does not fit
        // qint64.
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(unsignedValue);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    // A float such as 1.0 or 1e3 is refused rather than truncated. Strings fall through to their
    // text, so "  -12 " reads as -12, while a boolean's text "true" fails.
    if (value.is_number_float() || value.is_null())
        return std::nullopt;
    return parseDecimal(textForm(value));
}

std::optional<qint64> integerOf(const Json& object, std::string_view key)
{
    if (const Json* value = present(object, key))
        return integerValue(*value);
    return std::nullopt;
}

bool flagOf(const Json& object, std::string_view key)
{
    const Json* value = present(object, key);
    // Only a real boolean counts; the string "true" or the number 1 reads as false.
    return value && value->is_boolean() && value->get<bool>();
}

std::optional<QDateTime> parseDateTime(const QString& text)
{
    // A listing holds thousands of times in one form: read that form by hand, the rest below.
    if (const std::optional<qint64> millis = iso8601::commonFormMillis(QStringView(text).trimmed()))
        return QDateTime::fromMSecsSinceEpoch(*millis);
    // Reached for text the fast path refuses, such as a time without seconds or without a zone.
    // The anchored pattern lets only ISO shapes reach Qt's parser.
    static const QRegularExpression isoShape(
        QRegularExpression::anchoredPattern(
            QStringLiteral(R"(\d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}(:\d{2}([.,]\d+)?)?(Z|[+-]\d{2}(:?\d{2})?)?)")),
        QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = text.trimmed();
    if (!isoShape.match(trimmed).hasMatch())
        return std::nullopt;
    QString normalised = trimmed;
    // Position 10 is the separator, which the pattern allows as "T", "t" or a space; Qt's ISO
    // reader wants "T".
    normalised.replace(10, 1, u'T');
    // Qt reads at most milliseconds; cut longer fractions so microsecond stamps still parse.
    static const QRegularExpression longFraction(QStringLiteral(R"(([.,]\d{3})\d+)"));
    normalised.replace(longFraction, QStringLiteral("\\1"));
    // A lower-case zone letter passes the case-insensitive pattern, so it is made upper case for
    // Qt.
    if (normalised.endsWith(u'z'))
        normalised.back() = u'Z';
    const QDateTime parsed = QDateTime::fromString(normalised, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    // Both paths end in local time: fromMSecsSinceEpoch above already gives local time, and this
    // converts whatever zone Qt read.
    return parsed.toLocalTime();
}

std::optional<QDateTime> dateTimeValue(const Json& value)
{
    if (value.is_null())
        return std::nullopt;
    return parseDateTime(textForm(value));
}

std::optional<QDateTime> dateTimeOf(const Json& object, std::string_view key)
{
    if (const Json* value = present(object, key))
        return dateTimeValue(*value);
    return std::nullopt;
}

namespace {

// The byte (counted from 1, as nlohmann counts) of the first bracket that opens a level deeper
// than maxDepth. Strings are skipped, so brackets inside them do not count; for text that is not
// JSON the answer does not matter, the parser refuses it anyway.
std::optional<std::size_t> tooDeepAt(std::string_view text)
{
    // depth never drops below zero, so stray closing brackets cannot earn extra levels for later
    // opening ones.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // A backslash skips the escaped character, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > maxDepth)
                return i + 1;
            break;
        case ']':
        case '}':
            depth = std::max(depth - 1, 0);
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}

// nlohmann's own document builder, told to keep the position of a failure instead of throwing:
// a number out of range is reported as out_of_range, whose exception carries no position.
class PositionedDomParser : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    explicit PositionedDomParser(Json& result)
        : json_sax_dom_parser(result, /*allow_exceptions=*/false)
    {
    }

    template <class Exception> bool parse_error(std::size_t position, const std::string&, const Exception&)
    {
        // Returning false makes sax_parse stop at the first failure, and its position is kept for
        // SyntaxError.
        m_failedAt = position;
        return false;
    }

    std::optional<std::size_t> failedAt() const { return m_failedAt; }

private:
    std::optional<std::size_t> m_failedAt;
};

} // namespace

SyntaxError::SyntaxError(std::size_t byte)
    : FormatException("Invalid JSON at byte " + std::to_string(byte))
    , m_byte(byte)
{
}

Json parseDocument(std::string_view text)
{
    // Runs before any value is built, so over-deep text never reaches the recursive builder.
    if (const auto deep = tooDeepAt(text))
        throw SyntaxError(*deep);
    Json result;
    PositionedDomParser builder(result);
    // Both tests are needed, and a recorded position is used when there is one. When sax_parse
    // reports failure without a position, the end of the text is named instead.
    if (!Json::sax_parse(text.data(), text.data() + text.size(), &builder) || builder.failedAt())
        throw SyntaxError(builder.failedAt().value_or(text.size()));
    return result;
}

std::optional<Json> parse(std::string_view text)
{
    try {
        return parseDocument(text);
    } catch (const SyntaxError&) {
        return std::nullopt;
    }
}

std::optional<Json> parse(const QString& text)
{
    // The parser reads UTF-8 bytes, so the byte offsets in errors refer to this UTF-8 form of the
    // text.
    const QByteArray utf8 = text.toUtf8();
    return parse(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

QString dump(const Json& value)
{
    // Replace invalid UTF-8 rather than throw: stored texts come from outside.
    return fromStd(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

} // namespace json
