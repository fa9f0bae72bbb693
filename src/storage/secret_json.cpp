#include "storage/secret_json.h"

#include "models/json_read.h"
#include "storage/store_errors.h"

Json parseSecretJson(const QString& text, const QString& what)
{
    const QByteArray utf8 = text.toUtf8();
    try {
        // The shared reader bounds the nesting depth and turns every parser failure (syntax, a number
        // beyond a double) into one error that names the position only, never the stored text.
        return json::parseDocument(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    } catch (const json::SyntaxError& error) {
        throw FormatError(QStringLiteral("Invalid JSON in %1 at byte %2").arg(what).arg(error.byte()));
    }
}
