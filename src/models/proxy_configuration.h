#pragma once

#include "models/create_voucher_request.h"
#include "models/json_read.h"
#include "models/managed_client_profile.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// The voucher proxy's validated policy: revision, grants, limits, an optional managed profile and
// an optional shared journal assignment.
struct ProxyConfiguration {
    static constexpr qint64 maxVouchersCap = 100;
    static constexpr qint64 maxValidityCap = 1'000'000;

    QString revision;
    std::optional<ManagedClientProfile> profile; // present exactly when managed
    QStringList sites; // site ids or "*"
    QStringList scopes;
    qint64 maxVouchersPerRequest = 1; // 1..100
    qint64 maxValidityMinutes = 1; // 1..1,000,000
    std::optional<QString> journalProfileUuid; // present exactly when a journal is assigned
    std::optional<QString> journalScope; // 64 lower-case hex digits, sent as "X-Journal-Scope"
    bool includeCodes = false;

    // Strict: throws ProxyFormatError with a fixed message at the first check that fails. The
    // limits are lowered to their caps, never refused for being large.
    static ProxyConfiguration fromJson(const Json& value);

    bool isManaged() const { return profile.has_value(); }
    bool canRead() const;
    bool canCreate() const;
    bool canRevoke() const;
    bool allowsSite(const QString& siteId) const;
    // Within the create scope and the limits; a preset-only profile also needs a matching preset
    // and no data or rate limits.
    bool allowsRequest(const CreateVoucherRequest& request) const;
};
