/*
 * Turns a label's millimetre size into a margin-free page in points.
 */
#include "models/voucher_label_size.h"

PdfPageFormat VoucherLabelSize::pageFormat() const
{
    return { QSizeF(widthMm * kPointsPerMillimetre, heightMm * kPointsPerMillimetre), QMarginsF(0, 0, 0, 0) };
}
