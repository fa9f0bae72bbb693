#include "models/whole_number.h"

#include "models/json_read.h"

WholeNumber WholeNumber::parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (const std::optional<qint64> value = json::parseDecimal(trimmed))
        return { Kind::number, *value };
    // parseDecimal refuses both malformed text and digits that overflow; only the shape tells them apart.
    const qsizetype start = trimmed.front() == u'+' || trimmed.front() == u'-' ? 1 : 0;
    bool digits = start < trimmed.size();
    for (qsizetype i = start; digits && i < trimmed.size(); ++i)
        digits = trimmed.at(i) >= u'0' && trimmed.at(i) <= u'9';
    return { digits ? Kind::outOfRange : Kind::notANumber, 0 };
}
