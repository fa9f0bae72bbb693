#pragma once

#include "ui/voucher_pdf/text_layout.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

// The A4 voucher sheet: a title, an optional network line and cards of nine vouchers per page.
// Pure geometry over plain texts, like the label plans.

namespace voucher_pdf {

inline constexpr int kCardsPerPage = 9;
inline constexpr double kA4PageMargin = 28;
inline constexpr double kCardWidth = 150;
inline constexpr double kCardHeight = 220;
inline constexpr double kCardGap = 16;
inline constexpr double kCardPadding = 12;
inline constexpr double kCardRadius = 10;
inline constexpr double kCardQrSide = 96;

inline constexpr Rgb kGrey700 { 97 / 255.0, 97 / 255.0, 97 / 255.0 };
inline constexpr Rgb kGrey600 { 117 / 255.0, 117 / 255.0, 117 / 255.0 };
inline constexpr Rgb kGrey400 { 189 / 255.0, 189 / 255.0, 189 / 255.0 };

// The texts of one card, already taken from the catalogue.
struct CardTexts {
    std::optional<QString> displayName;
    QString code;
    std::optional<QString> validity;
};

struct CardPlan {
    QRectF card; // the border's rectangle, in page points
    std::optional<QRectF> qr;
    TextBlock content; // in block coordinates
    QPointF contentOrigin; // the block's top-left corner on the page
};

struct A4PagePlan {
    QList<PlacedLine> heading; // the title and the network line, in page points
    QList<CardPlan> cards;
};

// The pages for the cards in order, nine per page; no cards still give one page. `networkLine`
// is the whole network line, shown when not empty.
QList<A4PagePlan> a4SheetPages(const QString& title, const QString& networkLine, const QList<CardTexts>& cards,
    bool withQr, const TextMeasure& measure);

} // namespace voucher_pdf
