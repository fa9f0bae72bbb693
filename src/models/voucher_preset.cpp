/*
 * Reads, writes and validates the quick-create voucher presets. fromJson accepts one stored
 * object, and normalizeVoucherPresets filters a list to the allowed shape. decodeVoucherPresets
 * chains parsing, per-element reading and normalising, and returns absent whenever nothing usable
 * remains, so a caller can fall back to defaultVoucherPresets. encodeVoucherPresets writes a list
 * back unfiltered.
 */
#include "models/voucher_preset.h"

#include <QHashFunctions>
#include <QSet>

#include <algorithm>

using namespace voucherPresetLimits;

namespace {

bool minutesInRange(qint64 minutes)
{
    return minutes >= minMinutes && minutes <= maxMinutes;
}

// An absent value gives 1, and a present one is clamped to 1..max, e.g. guests 0 becomes 1 and
// count 500 becomes 100.
qint64 clampedOr1(const Json& object, std::string_view key, qint64 max)
{
    const std::optional<qint64> value = json::integerOf(object, key);
    return value ? std::clamp<qint64>(*value, 1, max) : 1;
}

} // namespace

std::optional<VoucherPreset> VoucherPreset::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const std::optional<QString> label = json::textOf(value, { "label" });
    // Unlike guests and count, a blank label is refused, not repaired, because presets are told
    // apart by label.
    if (!label || label->trimmed().isEmpty())
        return std::nullopt;
    const std::optional<qint64> minutes = json::integerOf(value, "minutes");
    // Minutes out of range drop the whole preset instead of being clamped, e.g. 0 or 2,000,000.
    if (!minutes || !minutesInRange(*minutes))
        return std::nullopt;
    return VoucherPreset { label->trimmed(), *minutes, clampedOr1(value, "guests", maxGuests),
        clampedOr1(value, "count", maxCount) };
}

Json VoucherPreset::toJson() const
{
    Json object = Json::object();
    object["label"] = json::toStd(label);
    object["minutes"] = minutes;
    object["guests"] = guests;
    object["count"] = count;
    return object;
}

CreateVoucherRequest VoucherPreset::toRequest() const
{
    CreateVoucherRequest request;
    request.name = label;
    request.count = count;
    request.timeLimitMinutes = minutes;
    request.authorizedGuestLimit = guests;
    return request;
}

QString VoucherPreset::toString() const
{
    return QStringLiteral("VoucherPreset(") + label + QStringLiteral(", ") + QString::number(minutes)
        + QStringLiteral(" min)");
}

size_t qHash(const VoucherPreset& preset, size_t seed) noexcept
{
    return qHashMulti(seed, preset.label, preset.minutes, preset.guests, preset.count);
}

BuiltInPresetLabels englishBuiltInPresetLabels()
{
    return { QStringLiteral("1-hour guest"), QStringLiteral("Day pass"), QStringLiteral("Week pass"),
        QStringLiteral("Conference \u00B7 5") };
}

QList<VoucherPreset> normalizeVoucherPresets(const QList<VoucherPreset>& presets)
{
    QList<VoucherPreset> kept;
    QSet<QString> seenLabels;
    for (const VoucherPreset& preset : presets) {
        // The limit counts kept presets, so dropped or duplicate entries do not use up the six
        // places.
        if (kept.size() == maxPresets)
            break;
        const QString label = preset.label.trimmed();
        if (label.isEmpty() || !minutesInRange(preset.minutes))
            continue;
        // Only the duplicate key is lowercased; the kept label keeps its case, so of "Day pass"
        // and "day PASS" the first stays.
        const QString key = label.toLower();
        if (seenLabels.contains(key))
            continue;
        seenLabels.insert(key);
        // Guests and count are copied as given; only fromJson clamps them.
        kept.append({ label, preset.minutes, preset.guests, preset.count });
    }
    return kept;
}

QString encodeVoucherPresets(const QList<VoucherPreset>& presets)
{
    Json array = Json::array();
    for (const VoucherPreset& preset : presets)
        array.push_back(preset.toJson());
    return json::dump(array);
}

std::optional<QList<VoucherPreset>> decodeVoucherPresets(const std::optional<QString>& text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    const std::optional<Json> parsed = json::parse(*text);
    if (!parsed || !parsed->is_array())
        return std::nullopt;
    QList<VoucherPreset> read;
    // Elements that fromJson refuses are skipped one by one, so one bad entry does not discard the
    // rest.
    for (const Json& element : *parsed) {
        if (auto preset = VoucherPreset::fromJson(element))
            read.append(*preset);
    }
    QList<VoucherPreset> presets = normalizeVoucherPresets(read);
    // Also absent when every element was dropped, e.g. for "[]" or an array of blank labels.
    if (presets.isEmpty())
        return std::nullopt;
    return presets;
}

QList<VoucherPreset> defaultVoucherPresets(const BuiltInPresetLabels& labels)
{
    // Day and conference run 1440 minutes (24 h) and week 10080 (7 × 1440); only the conference
    // preset admits 5 guests.
    return {
        { labels.hourGuest, 60, 1, 1 },
        { labels.dayPass, 1440, 1, 1 },
        { labels.weekPass, 10080, 1, 1 },
        { labels.conference, 1440, 5, 1 },
    };
}

QList<VoucherPreset> defaultVoucherPresets()
{
    return defaultVoucherPresets(englishBuiltInPresetLabels());
}
