/*
 * Computes where one adhesive label's QR square and text block go, in page points, and where the
 * cells of a multi-label A4 sheet lie. labelContent decides whether the label is compact and sizes
 * the QR from the inner box. It then lays out the text through labelItems and layoutBlock at the
 * width that is left, places both in a box and scales the block down when it is too tall.
 * sheetCells centres a grid of equal cells on the A4 page.
 */
#include "ui/voucher_pdf/label_layout.h"

#include <algorithm>

namespace voucher_pdf {

namespace {

constexpr double kCompactWidthMm = 70;
constexpr double kCompactHeightMm = 30;
constexpr double kQrCap = 90;
constexpr double kGapBelowTopQr = 4;
constexpr double kGapBesideQr = 8;
constexpr double kGapAboveCode = 3;

QList<BlockItem> labelItems(const LabelTexts& texts, const VoucherLabelLayout& layout, bool compact)
{
    // Every font size is multiplied by fontScale. An item is added only when it has text and,
    // where the layout has a switch for it, that switch is on.
    const double s = layout.fontScale;
    QList<BlockItem> items;
    if (!texts.heading.isEmpty())
        items << BlockItem::textItem(texts.heading, true, 10 * s, 2);
    if (layout.showWifi && !texts.wifiName.isEmpty())
        items << BlockItem::textItem(texts.wifiName, true, (compact ? 8 : 11) * s, 2);
    if (layout.showName && texts.displayName)
        items << BlockItem::textItem(*texts.displayName, false, 7 * s, 1);
    // The gap above the code is always present. The code alone uses shrinkToWidth, so it is always
    // one line.
    items << BlockItem::space(kGapAboveCode);
    BlockItem code = BlockItem::textItem(texts.code, true, (compact ? 10 : 16) * s, 1);
    code.shrinkToWidth = true;
    items << code;
    if (layout.showDuration && texts.validity)
        items << BlockItem::textItem(*texts.validity, false, 7 * s, 2);
    if (!texts.footer.isEmpty())
        items << BlockItem::textItem(texts.footer, false, 7 * s, 2);
    return items;
}

} // namespace

LabelPlan labelContent(const LabelTexts& texts, const VoucherLabelLayout& layout, const VoucherLabelSize& size,
    bool hasQrData, const QRectF& inner, LabelFit fit, const TextMeasure& measure)
{
    LabelPlan plan;
    const double widthPt = size.widthMm * kPointsPerMillimetre;
    const double heightPt = size.heightMm * kPointsPerMillimetre;
    const double p = 2 * layout.marginMm * kPointsPerMillimetre;
    // A page smaller than its margins (a print dialog may report one) gets empty content rather
    // than negative lengths.
    const double innerWidth = std::max(0.0, widthPt - p);
    const double innerHeight = std::max(0.0, heightPt - p);
    // A label under 70 mm wide or under 30 mm high is compact, which picks the smaller sizes for
    // the WiFi name and the code; 62 × 29 mm is compact because of its height.
    plan.compact = size.widthMm < kCompactWidthMm || size.heightMm < kCompactHeightMm;
    const bool centred = layout.centerText;
    const bool showQr = layout.showQr && hasQrData;
    const bool top = layout.qrPosition == QLatin1String("top");
    // Any qrPosition other than "top" or "right" puts the QR beside the text on the left.
    const bool right = layout.qrPosition == QLatin1String("right");

    double side = 0;
    if (showQr) {
        // The QR side is the smaller of a share of the inner height and width: 45% and 70% above
        // the text, 90% and 40% beside it. It is capped at 90 pt before qrScale and never exceeds
        // that share. For example, beside the text in a 200 × 80 pt box: base = min(72, 80) = 72,
        // and a qrScale of 1.5 gives min(72, 108) = 72.
        const double fh = top ? 0.45 : 0.9;
        const double fw = top ? 0.7 : 0.4;
        const double base = std::max(0.0, std::min(fh * innerHeight, fw * innerWidth));
        side = std::min(base, std::min(base, kQrCap) * layout.qrScale);
    }
    const bool beside = showQr && !top;
    // Beside the QR, the text gets only the width left after the QR and its 8 pt gap.
    const double blockWidth = std::max(0.0, innerWidth - (beside ? kGapBesideQr + side : 0));
    plan.block = layoutBlock(labelItems(texts, layout, plan.compact), blockWidth, centred, measure);
    const double blockHeight = plan.block.height;

    // The box the text block is given.
    QRectF space;
    if (showQr && top) {
        // A top QR is centred horizontally; the text box starts 4 pt below it and takes the rest
        // of the height.
        plan.qr = QRectF(inner.left() + (innerWidth - side) / 2, inner.top(), side, side);
        const double below = side + kGapBelowTopQr;
        space = QRectF(inner.left(), inner.top() + below, innerWidth, std::max(0.0, innerHeight - below));
    } else {
        double height = innerHeight;
        // For an individual label the box shrinks to the taller of the block and the QR, so short
        // content sits at the top of the page. On a sheet the whole cell is used.
        if (fit == LabelFit::TopLeft)
            height = std::min(innerHeight, std::max(beside ? side : 0.0, blockHeight));
        const QRectF box(inner.left(), inner.top(), innerWidth, height);
        if (beside) {
            const double qrLeft = right ? box.right() - side : box.left();
            plan.qr = QRectF(qrLeft, box.top() + (box.height() - side) / 2, side, side);
            const double blockLeft = right ? box.left() : box.left() + side + kGapBesideQr;
            space = QRectF(blockLeft, box.top(), blockWidth, box.height());
        } else {
            space = box;
        }
    }

    // The block is only scaled down, never up: a 50 pt block in a 40 pt space gets a scale of 0.8.
    // A block of zero height keeps 1.
    plan.scale = blockHeight > space.height() && blockHeight > 0 ? space.height() / blockHeight : 1.0;
    const double shownWidth = plan.block.width * plan.scale;
    const double shownHeight = blockHeight * plan.scale;
    const double x = centred ? space.left() + (space.width() - shownWidth) / 2 : space.left();
    // Vertically the scaled block is always centred in its space; horizontally only when
    // centerText is set.
    plan.blockOrigin = QPointF(x, space.top() + (space.height() - shownHeight) / 2);
    return plan;
}

QList<QRectF> sheetCells(const VoucherSheetFormat& format)
{
    QList<QRectF> cells;
    // The grid is centred on a 210 × 297 mm page. Columns have gaps between them, while rows
    // touch. Three 70 mm columns with no gap span 210 mm, so leftMm is 0.
    const double gridWidth = format.columns * format.widthMm + (format.columns - 1) * format.columnGapMm;
    const double leftMm = (210.0 - gridWidth) / 2;
    const double topMm = (297.0 - format.rows * format.heightMm) / 2;
    for (int row = 0; row < format.rows; ++row) {
        for (int column = 0; column < format.columns; ++column) {
            const double x = leftMm + column * (format.columnGapMm + format.widthMm);
            const double y = topMm + row * format.heightMm;
            cells.append(QRectF(x * kPointsPerMillimetre, y * kPointsPerMillimetre,
                format.widthMm * kPointsPerMillimetre, format.heightMm * kPointsPerMillimetre));
        }
    }
    return cells;
}

} // namespace voucher_pdf
