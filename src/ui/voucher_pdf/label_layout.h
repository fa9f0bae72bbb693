#pragma once

#include "models/voucher_label_layout.h"
#include "models/voucher_label_size.h"
#include "models/voucher_sheet_format.h"
#include "ui/voucher_pdf/text_layout.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

// Where everything of one adhesive label goes. Pure geometry over plain texts: the plans are
// made and drawn on the worker that writes the document.

namespace voucher_pdf {

// The texts one label may show, already taken from the catalogue.
struct LabelTexts {
    QString heading;
    QString wifiName;
    std::optional<QString> displayName;
    QString code;
    std::optional<QString> validity;
    QString footer;
};

// How the content meets its box: on a sheet it is given the cell's inner box exactly; on an
// individual label at most the page's inner box, from its top-left corner.
enum class LabelFit { ExactBox, TopLeft };

struct LabelPlan {
    bool compact = false;
    std::optional<QRectF> qr; // in page points
    TextBlock block; // laid out at block.width, in block coordinates
    QPointF blockOrigin; // where the block's top-left corner lands, in page points
    double scale = 1.0; // applied about blockOrigin
};

// The content of one label of `size` whose inner box (the label less the layout's margin on
// every side) is `inner`. `hasQrData` says whether there is join data for a QR code.
LabelPlan labelContent(const LabelTexts& texts, const VoucherLabelLayout& layout, const VoucherLabelSize& size,
    bool hasQrData, const QRectF& inner, LabelFit fit, const TextMeasure& measure);

// The label cells of one A4 sheet page in points, in fill order (left to right, top to bottom).
QList<QRectF> sheetCells(const VoucherSheetFormat& format);

// The A4 page, in points.
inline constexpr double kA4WidthPt = 210.0 * kPointsPerMillimetre;
inline constexpr double kA4HeightPt = 297.0 * kPointsPerMillimetre;

} // namespace voucher_pdf
