#pragma once

#include <QMarginsF>
#include <QSizeF>

// PDF and print work measure in points, labels in millimetres.
inline constexpr double kPointsPerMillimetre = 72.0 / 25.4;

// A page for a document, in points: its size and its four margins.
struct PdfPageFormat {
    QSizeF sizePt;
    QMarginsF marginsPt;

    friend bool operator==(const PdfPageFormat&, const PdfPageFormat&) = default;
};

// The size of one individual label, in millimetres.
struct VoucherLabelSize {
    double widthMm = 0;
    double heightMm = 0;

    // One label as one page: exactly the label's size in points, with no margins.
    PdfPageFormat pageFormat() const;

    friend bool operator==(const VoucherLabelSize&, const VoucherLabelSize&) = default;
};
