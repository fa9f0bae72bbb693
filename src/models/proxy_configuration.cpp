/*
 * Reads the voucher proxy's configuration document into a ProxyConfiguration and then answers
 * which scopes, sites and voucher requests the token allows. fromJson checks the service name,
 * schema version 1, revision, permissions, limits, the optional managed profile and the optional
 * journal, and throws through fail at the first check that fails. The order of the checks matters:
 * readJournal calls isManaged, so the profile is read first. The preset check needs canCreate and
 * the capped limits, so it runs last.
 */
#include "models/proxy_configuration.h"

#include "models/proxy_read.h"

#include <algorithm>

using namespace proxyRead;

namespace {

constexpr auto expectedObject = "Expected an object";
constexpr auto expectedText = "Expected text";
constexpr auto unsupported = "Unsupported proxy configuration";
constexpr auto invalidJournal = "Invalid shared proxy journal";

// Returns the value only when it is present and is an object. valueOf gives nullptr for both a
// missing key and null, so either one fails as "Expected an object".
const Json& objectOrFail(const Json* value)
{
    if (!value || !value->is_object())
        fail(expectedObject);
    return *value;
}

// Every element must be a non-empty JSON string and is not trimmed, so " " passes. A missing or
// non-array value, or any empty or non-string element, fails. An empty array passes and grants
// nothing.
QStringList stringGrants(const Json* value)
{
    if (!value || !value->is_array())
        fail("Expected string grants");
    QStringList grants;
    for (const Json& element : *value) {
        if (!element.is_string() || element.get_ref<const std::string&>().empty())
            fail("Expected string grants");
        grants.append(json::fromStd(element.get<std::string>()));
    }
    return grants;
}

void readJournal(const Json& object, ProxyConfiguration& configuration)
{
    // A missing or null "journal" leaves the journal fields unset. Only a present one is checked.
    const Json* value = valueOf(object, "journal");
    if (!value)
        return;
    const Json& journal = objectOrFail(value);
    const QString profileUuid = nonBlankText(valueOf(journal, "profileUuid"), expectedText);
    const QString scope = nonBlankText(valueOf(journal, "scope"), expectedText);
    // nonBlankText has already trimmed the scope, which must then be exactly 64 lower-case hex
    // digits.
    if (!isJournalScope(scope))
        fail("Invalid journal assignment");
    // Only a managed configuration may assign a journal. This relies on fromJson reading the
    // profile before it calls here.
    if (!configuration.isManaged())
        fail(invalidJournal);
    const Json* enabled = valueOf(journal, "enabled");
    // "enabled" must be the literal true. False or a non-boolean is refused rather than read as
    // meaning no journal.
    if (!enabled || !enabled->is_boolean() || !enabled->get<bool>())
        fail(invalidJournal);
    const Json* includeCodes = valueOf(journal, "includeCodes");
    // Only "encryption": "none" is accepted, and includeCodes must be a real boolean, not 0 or 1.
    if (!isText(valueOf(journal, "encryption"), "none") || !includeCodes || !includeCodes->is_boolean())
        fail(invalidJournal);
    if (!isLowerCaseUuid(profileUuid))
        fail(invalidJournal);
    // The fields are set only after every journal check has passed.
    configuration.journalProfileUuid = profileUuid;
    configuration.journalScope = scope;
    configuration.includeCodes = includeCodes->get<bool>();
}

} // namespace

ProxyConfiguration ProxyConfiguration::fromJson(const Json& value)
{
    if (!value.is_object())
        fail(expectedObject);
    const Json* schemaVersion = valueOf(value, "schemaVersion");
    // Both the service name and an integer schemaVersion are required. A schemaVersion of 1.0 is a
    // floating value and is refused.
    if (!isText(valueOf(value, "service"), "unifi-voucher-proxy") || !schemaVersion
        || !schemaVersion->is_number_integer())
        fail(unsupported);
    const Json* managed = valueOf(value, "managed");
    // integer gives none for an unsigned value beyond the signed range. None also differs from 1,
    // so that case fails here as unsupported.
    if (integer(schemaVersion) != 1 || !managed || !managed->is_boolean())
        fail(unsupported);

    ProxyConfiguration configuration;
    configuration.revision = nonBlankText(valueOf(value, "revision"), expectedText);

    const Json& permissions = objectOrFail(valueOf(value, "permissions"));
    configuration.sites = stringGrants(valueOf(permissions, "sites"));
    configuration.scopes = stringGrants(valueOf(permissions, "scopes"));
    // Each site grant must be "*" or a site id of 1..128 letters, digits, "_" or "-".
    for (const QString& site : std::as_const(configuration.sites)) {
        if (site != QLatin1String("*") && !isSiteId(site))
            fail("Invalid site grants");
    }

    const Json& limits = objectOrFail(valueOf(value, "limits"));
    // Values above the caps are lowered: for example, 500 per request becomes 100. Zero,
    // negatives, missing values and non-integers fail.
    configuration.maxVouchersPerRequest
        = positiveIntegerUpTo(valueOf(limits, "maxVouchersPerRequest"), maxVouchersCap, "Expected a positive integer");
    configuration.maxValidityMinutes
        = positiveIntegerUpTo(valueOf(limits, "maxValidityMinutes"), maxValidityCap, "Expected a positive integer");

    if (managed->get<bool>()) {
        // In a managed configuration, a missing "profile" key is handed to
        // ManagedClientProfile::fromJson as null, which leaves its handling to that reader.
        const auto it = value.find("profile");
        configuration.profile = ManagedClientProfile::fromJson(it == value.end() ? Json() : *it);
    }
    readJournal(value, configuration);
    // A null profile counts as absent. Because this runs after readJournal, an unmanaged
    // configuration with a journal fails with the journal message first.
    if (!managed->get<bool>() && valueOf(value, "profile"))
        fail("Unmanaged configuration contains a profile");

    // The managed default site must be among the grants, and "*" allows any site.
    if (configuration.profile && configuration.profile->defaultSite
        && !configuration.allowsSite(*configuration.profile->defaultSite))
        fail("Default site is outside the token grants");
    // Presets are held to the capped limits only when the token may create. For example, with a
    // cap of 100 per request, a preset of 150 vouchers fails.
    if (configuration.profile && configuration.canCreate()) {
        for (const VoucherPreset& preset : std::as_const(configuration.profile->voucherPresets)) {
            if (preset.count > configuration.maxVouchersPerRequest || preset.minutes > configuration.maxValidityMinutes)
                fail("Presets exceed the token limits");
        }
    }
    return configuration;
}

bool ProxyConfiguration::canRead() const
{
    // Scopes are matched as whole, case-sensitive strings.
    return scopes.contains(QStringLiteral("vouchers:read"));
}

bool ProxyConfiguration::canCreate() const
{
    return scopes.contains(QStringLiteral("vouchers:create"));
}

bool ProxyConfiguration::canRevoke() const
{
    return scopes.contains(QStringLiteral("vouchers:revoke"));
}

bool ProxyConfiguration::allowsSite(const QString& siteId) const
{
    // A "*" anywhere in the list grants every site.
    return sites.contains(QStringLiteral("*")) || sites.contains(siteId);
}

bool ProxyConfiguration::allowsRequest(const CreateVoucherRequest& request) const
{
    if (!canCreate())
        return false;
    // Every bound is inclusive. For example, with a maximum of 100 per request, a count of 100
    // passes and 101 fails. Guests are bounded by voucherPresetLimits::maxGuests, not by the
    // token.
    if (request.count < 1 || request.count > maxVouchersPerRequest || request.timeLimitMinutes < 1
        || request.timeLimitMinutes > maxValidityMinutes || request.authorizedGuestLimit < 1
        || request.authorizedGuestLimit > voucherPresetLimits::maxGuests)
        return false;
    // Without a managed profile, or when custom vouchers are allowed, the limits alone decide.
    if (!profile || profile->allowCustomVouchers)
        return true;
    // A preset-only profile refuses any request that carries a data limit or a rate limit.
    if (request.dataUsageLimitMBytes || request.rxRateLimitKbps || request.txRateLimitKbps)
        return false;
    // The request's minutes, guests and count must all equal those of one preset. An empty preset
    // list refuses every request.
    return std::any_of(profile->voucherPresets.cbegin(), profile->voucherPresets.cend(), [&](const VoucherPreset& p) {
        return p.minutes == request.timeLimitMinutes && p.guests == request.authorizedGuestLimit
            && p.count == request.count;
    });
}
