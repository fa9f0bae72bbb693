#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

// The form-encoded query of a URI, written and read by hand: QUrlQuery neither writes "+" for
// a space nor reads it back as one.
namespace formquery {

// Space as "+"; ASCII letters, digits, "-", ".", "_" and "~" as they are; every other
// character as the percent-encoded bytes of its UTF-8 form (upper-case hex).
QString encode(const QString& value);

// Splits at "&", then at the first "="; "+" reads as a space before percent-decoding. A part
// without "=" has the empty value, a part with an empty name is skipped, and a repeated name
// keeps its last value. Nullopt when a "%" is not followed by two hex digits or the decoded
// bytes are not UTF-8.
std::optional<QHash<QString, QString>> parse(QStringView query);

} // namespace formquery
