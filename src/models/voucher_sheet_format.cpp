/*
 * Lists the known label sheets, each with its columns, rows, label width and height, and column
 * gap, and picks the first as the default.
 */
#include "models/voucher_sheet_format.h"

QList<VoucherSheetFormat> VoucherSheetFormat::all()
{
    return {
        { QStringLiteral("Avery Zweckform 3474"), 3, 8, 70, 37, 0 },
        { QStringLiteral("Avery Zweckform 3475"), 3, 8, 70, 36, 0 },
        { QStringLiteral("Avery Zweckform L7163"), 2, 7, 99.1, 38.1, 2.5 },
    };
}

VoucherSheetFormat VoucherSheetFormat::defaultFormat()
{
    return all().constFirst();
}
