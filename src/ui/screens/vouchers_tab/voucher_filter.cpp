/*
 * Names each voucher filter for its button key. Both all and any value outside the enum fall
 * through to "all".
 */
#include "ui/screens/vouchers_tab/voucher_filter.h"

QString voucherFilterName(VoucherFilter filter)
{
    switch (filter) {
    case VoucherFilter::active:
        return QStringLiteral("active");
    case VoucherFilter::expired:
        return QStringLiteral("expired");
    case VoucherFilter::all:
        break;
    }
    return QStringLiteral("all");
}
