#pragma once

// Strict reading rules shared by the voucher proxy's configuration, managed profile and journal
// page. Each helper throws ProxyFormatError with the message its caller passes.

#include "models/json_read.h"
#include "models/proxy_format_error.h"

#include <QString>

#include <optional>

namespace proxyRead {

[[noreturn]] void fail(const char* message);

// The object's value under key, or nullptr when the key is missing or holds null.
const Json* valueOf(const Json& object, std::string_view key);

// A JSON string that is not blank, trimmed; anything else fails with message.
QString nonBlankText(const Json* value, const char* message);

// A JSON integer (not 1.0, not "5") within the signed 64-bit range; none otherwise.
std::optional<qint64> integer(const Json* value);
// A JSON integer of at least 1; larger values than cap are lowered to cap.
qint64 positiveIntegerUpTo(const Json* value, qint64 cap, const char* message);

bool isText(const Json* value, std::string_view expected);

// Whole-text checks; a trailing line feed does not pass.
bool isSiteId(const QString& text); // 1..128 of A-Z a-z 0-9 _ -
bool isProfileId(const QString& text); // 1..64 of the same
bool isJournalScope(const QString& text); // 64 lower-case hexadecimal digits
bool isLowerCaseUuid(const QString& text);

qsizetype codePoints(const QString& text);

} // namespace proxyRead
