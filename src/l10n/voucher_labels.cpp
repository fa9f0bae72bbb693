#include "l10n/voucher_labels.h"

#include <QStringList>

namespace {

constexpr qint64 kMinutesPerHour = 60;
constexpr qint64 kMinutesPerDay = 1440;

// The remaining time is truncated to whole units. Vouchers carry millisecond times, and truncating
// a count of milliseconds gives the same whole units as truncating the same span in microseconds,
// without the risk of overflowing a far-off expiry time by scaling it.
constexpr qint64 kMsPerMinute = 60'000;
constexpr qint64 kMsPerHour = 3'600'000;
constexpr qint64 kMsPerDay = 86'400'000;

} // namespace

QString formatMinutes(const AppLocalizations& l10n, qint64 minutes)
{
    // The non-negative remainder, so a negative count follows the same rule.
    if (((minutes % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay == 0)
        return l10n.durationDays(minutes / kMinutesPerDay);
    if (minutes % kMinutesPerHour != 0)
        return l10n.durationMinutes(minutes);
    return l10n.durationHours(minutes / kMinutesPerHour);
}

namespace VoucherLabels {

std::optional<QString> durationLabel(const Voucher& voucher, const AppLocalizations& l10n)
{
    if (!voucher.timeLimitMinutes || *voucher.timeLimitMinutes <= 0)
        return std::nullopt;
    return formatMinutes(l10n, *voucher.timeLimitMinutes);
}

std::optional<QString> remainingLabel(const Voucher& voucher, const AppLocalizations& l10n, const QDateTime& now)
{
    if (voucher.expired)
        return l10n.remainingExpired();
    if (!voucher.expiresAt)
        return std::nullopt;
    const qint64 left = voucher.expiresAt->toMSecsSinceEpoch() - now.toMSecsSinceEpoch();
    if (left < 0)
        return l10n.remainingExpired();
    if (left / kMsPerMinute == 0)
        return l10n.remainingUnderAMinute();
    if (left >= kMsPerDay)
        return l10n.remainingDays(left / kMsPerDay);
    if (left >= kMsPerHour)
        return l10n.remainingHours(left / kMsPerHour);
    return l10n.remainingMinutes(left / kMsPerMinute);
}

std::optional<QString> guestUsageLabel(const Voucher& voucher, const AppLocalizations& l10n)
{
    if (!voucher.authorizedGuestCount)
        return std::nullopt;
    if (!voucher.authorizedGuestLimit)
        return l10n.guestUsageNoLimit(*voucher.authorizedGuestCount);
    return l10n.guestUsage(*voucher.authorizedGuestCount, *voucher.authorizedGuestLimit);
}

} // namespace VoucherLabels

namespace VoucherPresetLabels {

QString summary(const VoucherPreset& preset, const AppLocalizations& l10n)
{
    QStringList parts { formatMinutes(l10n, preset.minutes) };
    if (preset.guests > 1)
        parts.append(l10n.guestLimit(preset.guests));
    if (preset.count > 1)
        parts.append(l10n.presetSummaryCount(preset.count));
    return parts.join(QStringLiteral(" \u00B7 "));
}

} // namespace VoucherPresetLabels
