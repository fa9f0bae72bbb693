/*
 * Lays out the A4 voucher sheet as rectangles and text lines for a painter to draw later.
 * a4SheetPages measures the shared heading once, then takes the cards nine at a time into a
 * three-by-three grid below it. For each card, cardPlan stacks the card's texts and an optional QR
 * square into a text block through layoutBlock. Nothing is drawn here; `measure` only supplies
 * widths.
 */
#include "ui/voucher_pdf/a4_sheet_layout.h"

#include <algorithm>

namespace voucher_pdf {

namespace {

constexpr double kTitleSize = 20;
constexpr double kNetworkSize = 12;
constexpr double kGapBelowHeading = 16;
constexpr double kGapInCard = 8;
constexpr double kGapAboveValidity = 4;

CardPlan cardPlan(const CardTexts& texts, const QRectF& card, bool withQr, const TextMeasure& measure)
{
    CardPlan plan;
    plan.card = card;
    const QRectF inner = card.adjusted(kCardPadding, kCardPadding, -kCardPadding, -kCardPadding);
    QList<BlockItem> items;
    if (texts.displayName)
        items << BlockItem::textItem(*texts.displayName, false, 11, 2, kGrey700);
    // This gap is added every time, so that with a QR the QR's room is always the second Space
    // item, with or without a name.
    items << BlockItem::space(kGapInCard);
    if (withQr)
        items << BlockItem::space(kCardQrSide);
    items << BlockItem::space(kGapInCard);
    BlockItem code = BlockItem::textItem(texts.code, true, 16, 0);
    code.letterSpacing = 1;
    items << code;
    if (texts.validity) {
        items << BlockItem::space(kGapAboveValidity);
        items << BlockItem::textItem(*texts.validity, false, 9, 0, kGrey600);
    }
    plan.content = layoutBlock(items, inner.width(), true, measure);
    // Without a QR code the few lines stand in the middle of the card; with one, from the top.
    const double top = withQr ? inner.top() : inner.top() + std::max(0.0, (inner.height() - plan.content.height) / 2);
    // For example, a card's inner box is 220 − 2·12 = 196 pt high, so content 60 pt tall without a
    // QR starts 68 pt below the inner top.
    plan.contentOrigin = QPointF(inner.left(), top);
    if (withQr) {
        // spaces.at(1) is the QR's Space item. The QR is centred across the inner width, (126 −
        // 96) / 2 = 15 pt in from the inner left.
        const QRectF room = plan.content.spaces.at(1);
        plan.qr = QRectF(inner.left() + (inner.width() - kCardQrSide) / 2, top + room.top(), kCardQrSide, kCardQrSide);
    }
    return plan;
}

} // namespace

QList<A4PagePlan> a4SheetPages(const QString& title, const QString& networkLine, const QList<CardTexts>& cards,
    bool withQr, const TextMeasure& measure)
{
    QList<PlacedLine> heading;
    double y = kA4PageMargin;
    const double titleHeight = lineHeight(kTitleSize);
    heading.append({ title, true, kTitleSize, 0, {},
        QRectF(kA4PageMargin, y, measure.width(title, true, kTitleSize), titleHeight) });
    y += titleHeight;
    if (!networkLine.isEmpty()) {
        const double height = lineHeight(kNetworkSize);
        heading.append({ networkLine, false, kNetworkSize, 0, kGrey700,
            QRectF(kA4PageMargin, y, measure.width(networkLine, false, kNetworkSize), height) });
        y += height;
    }
    // With both heading lines the cards begin at 28 + 24 + 14.4 + 16 = 82.4 pt.
    const double cardsTop = y + kGapBelowHeading;
    // Three cards across fit the 539 pt between the margins; nine per page, as the sheet is cut.
    constexpr int columns = 3;

    QList<A4PagePlan> pages;
    // The pages.isEmpty() condition and the break below make an empty card list yield exactly one
    // page that holds only the heading. Ten cards give two pages, of 9 and 1.
    for (qsizetype first = 0; first < cards.size() || pages.isEmpty(); first += kCardsPerPage) {
        A4PagePlan page;
        // Every page repeats the same heading lines.
        page.heading = heading;
        const qsizetype end = std::min<qsizetype>(first + kCardsPerPage, cards.size());
        for (qsizetype i = first; i < end; ++i) {
            const qsizetype at = i - first;
            // A card's index on its page maps to column at % 3 and row at / 3. Card 4 sits in
            // column 1, row 1, at x = 28 + 166 = 194 pt and y = cardsTop + 236.
            const QRectF card(kA4PageMargin + double(at % columns) * (kCardWidth + kCardGap),
                cardsTop + double(at / columns) * (kCardHeight + kCardGap), kCardWidth, kCardHeight);
            page.cards.append(cardPlan(cards[i], card, withQr, measure));
        }
        pages.append(page);
        if (cards.isEmpty())
            break;
    }
    return pages;
}

} // namespace voucher_pdf
