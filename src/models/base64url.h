#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace base64url {

// URL-safe alphabet; padding only when asked for.
QString encode(const QByteArray& bytes, bool padded = false);
// Accepts padded and unpadded input; nullopt for characters outside the URL-safe alphabet.
std::optional<QByteArray> decode(const QString& text);

} // namespace base64url
