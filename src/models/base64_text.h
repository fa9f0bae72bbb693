#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace base64text {

enum class Padding { optional, required };

// Decodes base64 in either alphabet ("+" "/" or "-" "_"). With padding optional the missing
// "=" are implied; a padding that is written must be complete and only at the end. Nothing
// else is skipped: white space and any other character make the text invalid, and so does a
// length of the form 4n+1, which no byte sequence encodes to.
std::optional<QByteArray> decode(const QString& text, Padding padding);

} // namespace base64text
