#pragma once

#include "models/errors.h"

#include <QString>

// A reply body that is not JSON. The message names a position only, never an excerpt: the text
// may hold secrets.
class JsonFormatError : public FormatException {
public:
    explicit JsonFormatError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};
