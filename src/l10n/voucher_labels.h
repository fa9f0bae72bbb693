#pragma once

#include "l10n/app_localizations.h"
#include "models/voucher.h"
#include "models/voucher_preset.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>

// The one wording of validity, remaining time and guest usage that every view, document and export
// shares, so that they all read alike in every language. Pure: the texts come from the catalogue
// given, and nothing here reads a clock.

// Minutes in the largest unit that divides them exactly, days before hours before minutes; units
// are never mixed (2160 reads "36 hours", 90 reads "90 min").
QString formatMinutes(const AppLocalizations& l10n, qint64 minutes);

namespace VoucherLabels {

// The voucher's time limit, or none without a limit above zero.
std::optional<QString> durationLabel(const Voucher& voucher, const AppLocalizations& l10n);
// The time left until the voucher expires, in its largest whole unit, or none without an expiry
// time. A voucher flagged expired, or one whose expiry has passed, reads as expired; one that
// expires exactly now still has "under a minute" left.
std::optional<QString> remainingLabel(const Voucher& voucher, const AppLocalizations& l10n, const QDateTime& now);
// How many guests have used the voucher, out of its limit when it has one; none without a count.
std::optional<QString> guestUsageLabel(const Voucher& voucher, const AppLocalizations& l10n);

} // namespace VoucherLabels

namespace VoucherPresetLabels {

// The preset's validity, then its guests and its voucher count where they are above one, joined
// by " · ".
QString summary(const VoucherPreset& preset, const AppLocalizations& l10n);

} // namespace VoucherPresetLabels
