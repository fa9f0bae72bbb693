/*
 * Fills one VoucherRow from a voucher, using the labels from VoucherLabels and the rebuild's
 * single moment, so the row holds every text that painting needs and never has to reach back to
 * the voucher.
 */
#include "ui/screens/vouchers_tab/voucher_row.h"

#include "l10n/voucher_labels.h"

VoucherRow VoucherRow::build(
    const Voucher& voucher, bool selectMode, bool selected, const AppLocalizations& l10n, const QDateTime& now)
{
    VoucherRow row;
    row.id = voucher.id;
    row.name = voucher.displayName();
    row.code = voucher.formattedCode();
    if (std::optional<QString> duration = VoucherLabels::durationLabel(voucher, l10n)) {
        if (voucher.authorizedGuestLimit)
            *duration += QStringLiteral(" · ") + l10n.guestLimit(*voucher.authorizedGuestLimit);
        row.detail = std::move(duration);
    }
    row.guestChip = VoucherLabels::guestUsageLabel(voucher, l10n);
    row.remainingChip = VoucherLabels::remainingLabel(voucher, l10n, now);
    // A row without a remaining-time chip is never marked expired, so the expired style only ever
    // colours a chip that is actually shown.
    row.expired = row.remainingChip && voucher.isExpired(now);
    row.selectMode = selectMode;
    row.selected = selected;
    return row;
}
