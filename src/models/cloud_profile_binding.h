#pragma once

#include "models/json_read.h"

#include <QString>

#include <optional>

// The link of a profile to the cloud sync service. Immutable and shared by pointer: a profile
// compares its binding by identity, since two bindings with equal fields may still stand for
// different links (a re-shared profile, a newer token).
//
// It holds the profile's root key and this device's bearer token, so it has no debug text
// beyond toString(), which never shows them.
struct CloudProfileBinding {
    QString server; // origin of the service: scheme, "://", host, non-default port
    QString id; // cloud profile id, a lower-case UUID
    QString key; // root key, 32 bytes unpadded base64url
    QString token; // owner or grant token, 32 bytes unpadded base64url
    qint64 revision = 0; // configuration revision last written or read
    bool owner = false;
    Json settings = Json::object(); // synced settings, a JSON object
    bool syncLogs = false;
    QString configHash; // "" when not computed yet

    struct Changes {
        std::optional<QString> configHash = {};
        std::optional<bool> syncLogs = {};
    };
    CloudProfileBinding copyWith(const Changes& changes) const;

    Json toJson() const;
    // Throws TypeError when "server", "id", "key" or "token" is not a text, "revision" not an
    // integer, "settings" not an object or "config_hash" neither text nor null.
    static CloudProfileBinding fromJson(const Json& object);

    // "CloudProfileBinding(redacted)", whatever the fields hold.
    QString toString() const;
    // Field-wise comparison, for checks that a stored binding reads back unchanged.
    bool sameFields(const CloudProfileBinding& other) const;
};
