#pragma once

#include "models/cloud_profile_binding.h"
#include "models/json_read.h"

#include <QString>

#include <QCoroTask>

// Owner recovery: a copy of the owner's authority (profile id, root key, owner token) sealed with a
// key derived from a password, kept by the service, which releases it only to a bearer of the auth
// key derived from the same password. The password never leaves the device.

// Where a recovery packet lives: the service's origin and the cloud profile id. Holds no secret; its
// link form is kivora://recover?v=1&server=<origin, percent-encoded>&id=<uuid>.
struct CloudRecoveryLink {
    QString server; // origin text
    QString id; // lower-case UUID

    // text is a link or a bare profile UUID; server is the address to use with a bare UUID.
    // FormatException "Invalid recovery link" or "Invalid profile UUID", and
    // CloudException("invalid_service_url") for an address that breaks the origin rule.
    static CloudRecoveryLink parse(const QString& text, const QString& server);
    // The id (any case) and an address made into a link, with parse's checks of both.
    static CloudRecoveryLink of(const QString& id, const QString& server);
    QString encode() const;
    // "CloudRecoveryLink([redacted])"
    QString toString() const;
};

// The two keys derived from a recovery password: wrapKey seals the packet's envelope, authKey is the
// bearer that fetches it. Both 32 bytes as unpadded base64url; never shown.
struct CloudRecoveryKeys {
    QString wrapKey;
    QString authKey;

    // "CloudRecoveryKeys([redacted])"
    QString toString() const;
};

// Failures are FormatException with the messages below, TypeError, the envelope failures of
// CloudCrypto::open, and the CloudException of the origin rule.
class CloudRecoveryCrypto {
public:
    CloudRecoveryCrypto() = delete;

    // The one accepted derivation: fixed costs, compared exactly; a packet naming any other is refused.
    static constexpr const char* kdf = "argon2id-v19-m65536-t3-p4";

    // At least 16 Unicode code points and at most 1024 UTF-8 bytes, else FormatException("Use a
    // recovery password of at least 16 characters").
    static void validatePassword(const QString& password);
    // The link's recovery salt: 16 bytes of SHA-256 over the link, as unpadded base64url.
    static QString salt(const CloudRecoveryLink& link);
    // Derives the keys on a worker after checking the password.
    static QCoro::Task<CloudRecoveryKeys> keys(CloudRecoveryLink link, QString password);
    // A version-2 packet {"version", "kdf", "auth_hash", "envelope"} of an owner binding.
    static QCoro::Task<Json> seal(CloudProfileBinding binding, QString password);
    // The owner binding in a packet the service returned for the link: version 2 opens with
    // keys.wrapKey, version 1 with a derivation over its own salt.
    static QCoro::Task<CloudProfileBinding> open(
        CloudRecoveryLink link, QString password, Json packet, CloudRecoveryKeys keys);
};
