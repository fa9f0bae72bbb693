#pragma once

#include "models/json_read.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// What a voucher proxy says about itself and the token: read leniently, ignored when the reply
// is not the proxy's.
struct ProxyInfo {
    QString token;
    QStringList sites { QStringLiteral("*") }; // "*" grants every site
    QStringList scopes;
    std::optional<qint64> maxVouchersPerRequest;
    std::optional<qint64> maxValidityMinutes;

    // None when "service" is not the proxy's. Throws ProxyFormatError when "sites" or "scopes" is
    // present but no list.
    static std::optional<ProxyInfo> fromJson(const Json& object);

    bool hasScope(const QString& scope) const { return scopes.contains(scope); }
    bool canRead() const;
    bool canCreate() const;
    bool canRevoke() const;
    bool isSiteScoped() const { return !sites.contains(QStringLiteral("*")); }

    // One line such as "via proxy · 2 sites · cannot revoke · max 20 per request".
    QString summary() const;
};
