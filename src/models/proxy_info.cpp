/*
 * Reads, leniently, what a voucher proxy reports about itself and its token into a ProxyInfo, and
 * turns that into a one-line summary. Only a missing or non-matching "service" gives none. The
 * token and the list elements are taken through json::textForm, and the limits are read only when
 * "limits" is an object.
 */
#include "models/proxy_info.h"

#include "models/proxy_format_error.h"

namespace {

// A missing or null key yields the absent default ("*" for sites, empty for scopes), and a present
// non-array throws. Elements are converted by json::textForm rather than refused for their type.
QStringList grants(const Json& object, std::string_view key, QStringList absent)
{
    const Json* value = json::present(object, key);
    if (!value)
        return absent;
    if (!value->is_array())
        throw ProxyFormatError("Expected a list");
    QStringList texts;
    for (const Json& element : *value)
        texts.append(json::textForm(element));
    return texts;
}

} // namespace

std::optional<ProxyInfo> ProxyInfo::fromJson(const Json& object)
{
    const Json* service = json::present(object, "service");
    if (!service || !service->is_string() || service->get_ref<const std::string&>() != "unifi-voucher-proxy")
        return std::nullopt;
    ProxyInfo info;
    if (const Json* token = json::present(object, "token"))
        info.token = json::textForm(*token);
    info.sites = grants(object, "sites", { QStringLiteral("*") });
    info.scopes = grants(object, "scopes", {});
    // A non-object "limits" is ignored, which leaves both limits none. Otherwise each limit is
    // whatever json::integerOf returns.
    if (const Json* limits = json::present(object, "limits"); limits && limits->is_object()) {
        info.maxVouchersPerRequest = json::integerOf(*limits, "maxVouchersPerRequest");
        info.maxValidityMinutes = json::integerOf(*limits, "maxValidityMinutes");
    }
    return info;
}

bool ProxyInfo::canRead() const
{
    return hasScope(QStringLiteral("vouchers:read"));
}

bool ProxyInfo::canCreate() const
{
    return hasScope(QStringLiteral("vouchers:create"));
}

bool ProxyInfo::canRevoke() const
{
    return hasScope(QStringLiteral("vouchers:revoke"));
}

QString ProxyInfo::summary() const
{
    QStringList parts { QStringLiteral("via proxy") };
    // The site count appears only when the token is scoped (no "*"): for example, sites ["a", "b"]
    // gives "2 sites".
    if (isSiteScoped())
        parts.append(sites.size() == 1 ? QStringLiteral("1 site") : QString::number(sites.size()) + " sites");
    // "read-only" is shown when the token can neither create nor revoke, even if it also lacks the
    // read scope. "cannot revoke" therefore means it can create.
    if (!canCreate() && !canRevoke())
        parts.append(QStringLiteral("read-only"));
    else if (!canRevoke())
        parts.append(QStringLiteral("cannot revoke"));
    // The validity limit is never part of the summary.
    if (maxVouchersPerRequest)
        parts.append(QStringLiteral("max ") + QString::number(*maxVouchersPerRequest) + " per request");
    return parts.join(QStringLiteral(" \u00B7 "));
}
