#pragma once

// The failure kinds the stores raise. Callers tell them apart by type; the
// message is fixed English text and never carries a stored value.

#include "models/errors.h" // ArgumentError, shared with the codecs

#include <QString>

#include <stdexcept>

class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromUtf8(what()); }
};

// Stored or supplied text that does not have the expected form.
class FormatError : public StoreError {
public:
    using StoreError::StoreError;
};

// The stored data is inconsistent (for example a missing part of a long value).
class StateError : public StoreError {
public:
    using StoreError::StoreError;
};

// A file or folder operation failed; path names what it was done on.
class FileSystemError : public StoreError {
public:
    FileSystemError(const QString& message, const QString& path)
        : StoreError(message)
        , m_path(path)
    {
    }
    QString path() const { return m_path; }

private:
    QString m_path;
};
