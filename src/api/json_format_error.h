#pragma once

#include <QString>

#include <stdexcept>

// A reply body or document that is not the JSON it should be. The message names a position or key
// only, never an excerpt: the text may hold secrets.
class JsonFormatError : public std::runtime_error {
public:
    explicit JsonFormatError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};
