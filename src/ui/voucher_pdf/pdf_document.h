#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QRectF>
#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

// One PDF being written. Everything here runs on the worker that builds the document: it touches
// no Qt GUI object and no catalogue. Coordinates are PDF points with the
// origin at the page's TOP-left corner and y growing downwards, as the layouts measure; the
// painter turns them into PDF's bottom-up coordinates.

namespace voucher_pdf {

// A failure of the PDF library, raised after the page or document it happened in.
class PdfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the two embedded fonts are read from, when a document needs them.
struct EmbeddedFontFiles {
    QString regular;
    QString bold;
};

struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

// Text widths in points, as the document's fonts draw them.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // The advance of the text, letter spacing after every character included.
    virtual double width(const QString& text, bool bold, double size, double letterSpacing = 0) const = 0;
};

// The dark modules of a QR symbol, row by row; empty for no symbol.
using QrModules = std::vector<std::vector<bool>>;

// One PDF being written. The library behind it lives in the print library (see print_kit.h).
class PdfDocument : public TextMeasure {
public:
    // Ascent and descent of the font per point of size (the descent is negative).
    virtual double ascent(bool bold) const = 0;
    virtual double descent(bool bold) const = 0;

    virtual void addPage(double widthPt, double heightPt) = 0;
    // One line of text whose top-left corner of its line box of `lineHeight` is at (x, top).
    virtual void text(const QString& text, double x, double top, double lineHeight, bool bold, double size,
        double letterSpacing = 0, Rgb colour = {})
        = 0;
    virtual void roundedRectStroke(const QRectF& rect, double radius, double lineWidth, Rgb colour) = 0;
    // The dark modules as one path, filled once in black.
    virtual void qr(const QrModules& modules, const QRectF& square) = 0;
    // Draws with a uniform scale about `origin` until the matching endScale().
    virtual void beginScale(QPointF origin, double scale) = 0;
    virtual void endScale() = 0;

    // Raises the first error the library reported since the last check.
    virtual void check() = 0;
    virtual QByteArray save() = 0;
};

// A new document. With font files, every text is written in those embedded TrueType fonts (UTF-8);
// without, in the standard Helvetica and Helvetica-Bold (WinAnsi: characters past Latin-1 become
// "?"). Loads the print library on first use; throws PrintKitUnavailable when it cannot.
std::unique_ptr<PdfDocument> openPdfDocument(const QDateTime& created, const EmbeddedFontFiles* embedded = nullptr);

} // namespace voucher_pdf
