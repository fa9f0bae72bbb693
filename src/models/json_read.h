#pragma once

// Tolerant readers over ordered_json shared by every record that reads a
// controller or proxy reply. A key that is missing and a key that holds null
// both count as absent; only an absent value moves on to the next candidate key.

#include <nlohmann/json.hpp>

#include "models/errors.h"

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

using Json = nlohmann::ordered_json;

namespace json {

std::string toStd(const QString& text);
QString fromStd(const std::string& text);

// The value under key, or nullptr when the object lacks it, holds null, or is no object.
const Json* present(const Json& object, std::string_view key);
// The value under the first candidate key that is present.
const Json* firstPresent(const Json& object, std::initializer_list<std::string_view> keys);

// A value's text form: a string as it is, a number as its decimal text, anything else as compact JSON.
QString textForm(const Json& value);
std::optional<QString> textOf(const Json& object, std::initializer_list<std::string_view> keys);

// A JSON integer unchanged; any other value's text parsed as a decimal integer (surrounding white
// space and a sign allowed). A number with a fraction or an exponent is not an integer.
std::optional<qint64> integerValue(const Json& value);
std::optional<qint64> integerOf(const Json& object, std::string_view key);
std::optional<qint64> parseDecimal(const QString& text);

// True only when the key holds JSON true.
bool flagOf(const Json& object, std::string_view key);

// ISO-8601 date and time; a text without zone is local time. The result is local time.
std::optional<QDateTime> dateTimeValue(const Json& value);
std::optional<QDateTime> dateTimeOf(const Json& object, std::string_view key);
std::optional<QDateTime> parseDateTime(const QString& text);

// The deepest nesting of arrays and objects read from outside or stored text. Every document this
// system reads stays far below it; deeper text is refused before any of it is built, because deep
// values are copied and printed recursively and would overflow the stack.
inline constexpr int maxDepth = 64;

// Text that is not a JSON document: a syntax fault, nesting deeper than maxDepth, or a number out of
// range. Names the byte offset only, never an excerpt: the text may hold secrets. Readers rewrap it
// in their own format error.
class SyntaxError : public FormatException {
public:
    explicit SyntaxError(std::size_t byte);
    std::size_t byte() const { return m_byte; }

private:
    std::size_t m_byte;
};

// Parses JSON text from outside or from a store; throws SyntaxError and nothing else.
Json parseDocument(std::string_view text);

// Parses JSON text without throwing; nullopt when the text is not a JSON document (as parseDocument).
std::optional<Json> parse(const QString& text);
std::optional<Json> parse(std::string_view text);

// Compact JSON text.
QString dump(const Json& value);

} // namespace json
