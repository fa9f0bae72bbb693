/*
 * Reads a managed client profile strictly and throws through fail at the first rule broken.
 * fromJson checks, in order, the id, name and interface, then the optional language and default
 * site, and last the custom-voucher flag and the preset list. Each preset goes through readPreset.
 * The loop passes readPreset one set of seen labels, so duplicates are caught across the whole
 * list. The field helpers come from proxyRead.
 */
#include "models/managed_client_profile.h"

#include "models/proxy_read.h"

#include <QSet>
#include <QStringList>

#include <limits>

using namespace proxyRead;

namespace {

constexpr auto invalidProfile = "Invalid managed profile";
constexpr auto invalidPreset = "Invalid managed preset";
constexpr auto expectedObject = "Expected an object";
constexpr auto expectedText = "Expected text";
constexpr auto expectedPositive = "Expected a positive integer";

VoucherPreset readPreset(const Json& value, QSet<QString>& seenLabels)
{
    if (!value.is_object())
        fail(expectedObject);
    const QString label = nonBlankText(valueOf(value, "label"), expectedText);
    // Each count is first read as any positive qint64. A value that is too large then fails on the
    // limits below with the preset message, not the positive-integer one.
    const qint64 minutes
        = positiveIntegerUpTo(valueOf(value, "minutes"), std::numeric_limits<qint64>::max(), expectedPositive);
    const qint64 guests
        = positiveIntegerUpTo(valueOf(value, "guests"), std::numeric_limits<qint64>::max(), expectedPositive);
    const qint64 count
        = positiveIntegerUpTo(valueOf(value, "count"), std::numeric_limits<qint64>::max(), expectedPositive);
    // Labels compare case-folded, so "Day" and "day" count as duplicates.
    const QString folded = label.toLower();
    if (seenLabels.contains(folded) || codePoints(label) > 128 || minutes > voucherPresetLimits::maxMinutes
        || guests > voucherPresetLimits::maxGuests || count > voucherPresetLimits::maxCount)
        fail(invalidPreset);
    seenLabels.insert(folded);
    return VoucherPreset { label, minutes, guests, count };
}

// The interface languages the app has catalogues for.
const QStringList& managedProfileLanguages()
{
    // The codes a "language" field must match exactly and case-sensitively; "pt" and "pt-PT" are
    // separate entries.
    static const QStringList codes { "en", "de", "fr", "it", "es", "pt", "pt-PT", "bg", "cs", "da", "et", "el", "ga",
        "hr", "lv", "lt", "hu", "mt", "nl", "pl", "ro", "sk", "sl", "fi", "sv" };
    return codes;
}

} // namespace

ManagedClientProfile ManagedClientProfile::fromJson(const Json& value)
{
    if (!value.is_object())
        fail(expectedObject);
    ManagedClientProfile profile;
    profile.id = nonBlankText(valueOf(value, "id"), expectedText);
    profile.name = nonBlankText(valueOf(value, "name"), expectedText);

    const Json* interface = valueOf(value, "interface");
    if (!isProfileId(profile.id) || codePoints(profile.name) > 128
        || !(isText(interface, "standard") || isText(interface, "reception")))
        fail(invalidProfile);

    // The language may be absent. A value that is present but not a string, or not a listed code,
    // fails the whole profile.
    if (const Json* language = valueOf(value, "language")) {
        if (!language->is_string() || !managedProfileLanguages().contains(json::fromStd(language->get<std::string>())))
            fail(invalidProfile);
        profile.language = json::fromStd(language->get<std::string>());
    }

    if (const Json* site = valueOf(value, "defaultSite")) {
        // Not trimmed: the site id must be exactly what the controller knows.
        if (!site->is_string() || !isSiteId(json::fromStd(site->get<std::string>())))
            fail(invalidProfile);
        profile.defaultSite = json::fromStd(site->get<std::string>());
    }

    const Json* allowCustom = valueOf(value, "allowCustomVouchers");
    const Json* presets = valueOf(value, "voucherPresets");
    // Both fields are required, and the array's size is checked before any preset is read.
    if (!allowCustom || !allowCustom->is_boolean() || !presets || !presets->is_array()
        || presets->size() > std::size_t(voucherPresetLimits::maxPresets))
        fail(invalidProfile);
    profile.allowCustomVouchers = allowCustom->get<bool>();

    QSet<QString> seenLabels;
    for (const Json& preset : *presets)
        profile.voucherPresets.append(readPreset(preset, seenLabels));

    // A profile that forbids custom vouchers must offer at least one preset, or its clients could
    // create nothing.
    if (!profile.allowCustomVouchers && profile.voucherPresets.isEmpty())
        fail("Preset-only profile has no presets");
    // Set last. The interface is already known to be one of the two texts, so anything but
    // "reception" means standard.
    profile.reception = isText(interface, "reception");
    return profile;
}
