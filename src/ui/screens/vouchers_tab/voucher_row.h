#pragma once

#include "l10n/app_localizations.h"
#include "models/voucher.h"

#include <QDateTime>
#include <QString>

#include <optional>

// What one row of the voucher list shows, worked out with the moment of the list's rebuild:
// painting and scrolling never read the clock, so remaining times and the expired style hold
// until the next rebuild.
struct VoucherRow {
    QString id;
    std::optional<QString> name;
    QString code;
    // The duration, with the guest limit after it; none without a duration.
    std::optional<QString> detail;
    std::optional<QString> guestChip;
    std::optional<QString> remainingChip;
    bool expired = false; // the remaining-time chip in the expired style
    bool selectMode = false;
    bool selected = false;

    static VoucherRow build(
        const Voucher& voucher, bool selectMode, bool selected, const AppLocalizations& l10n, const QDateTime& now);

    QString key() const { return QStringLiteral("voucher-") + id; }
    bool hasChips() const { return guestChip || remainingChip; }
};
