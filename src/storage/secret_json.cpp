#include "storage/secret_json.h"

#include "storage/store_errors.h"

Json parseSecretJson(const QString& text, const QString& what)
{
    const QByteArray utf8 = text.toUtf8();
    try {
        return Json::parse(utf8.constBegin(), utf8.constEnd());
    } catch (const Json::parse_error& error) {
        throw FormatError(QStringLiteral("Invalid JSON in %1 at byte %2").arg(what).arg(error.byte));
    } catch (const Json::out_of_range&) {
        // A number too large for a double (1e400) is refused by the parser with its digits quoted.
        throw FormatError(QStringLiteral("Invalid JSON in %1: a number is out of range").arg(what));
    }
}
