#pragma once

#include "models/json_read.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Everything needed to reconnect to one controller or voucher proxy. Holds an API key and
// possibly an administrator password: it has no debug text, and none of its fields may be logged.
struct SavedController {
    QString id; // controllerIdFor(host) when first saved, then kept
    QString name;
    QString host; // as the user typed it
    QString apiKey;
    std::optional<QString> username;
    std::optional<QString> password;
    bool rememberAdminPassword = false;
    std::optional<QString> certFingerprint; // lower-case hex SHA-256 of the pinned certificate
    bool viaProxy = false;
    std::optional<QDateTime> lastUsedAt;

    // A copy with the fingerprint replaced by the given one (none removes it).
    SavedController copyWith(std::optional<QString> newCertFingerprint) const;

    // The password is written only when it is to be remembered.
    Json toJson() const;
    // Tolerant: never fails; missing or oddly typed values read as their defaults.
    static SavedController fromJson(const Json& object);

    friend bool operator==(const SavedController&, const SavedController&) = default;
};

size_t qHash(const SavedController& controller, size_t seed = 0) noexcept;

namespace profiletime {

// Local time as "yyyy-MM-ddTHH:mm:ss.zzz", no zone designator (milliseconds are the
// precision of the time type, so the optional microsecond digits never arise).
QString write(const QDateTime& time);

} // namespace profiletime
