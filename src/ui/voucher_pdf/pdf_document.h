#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QRectF>
#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

// One PDF being written, over libharu. Everything here runs on the worker that builds the
// document: it touches no Qt GUI object and no catalogue. Coordinates are PDF points with the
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

class PdfDocument final : public TextMeasure {
public:
    // With font files, every text is written in those embedded TrueType fonts (UTF-8); without,
    // in the standard Helvetica and Helvetica-Bold (WinAnsi: characters past Latin-1 become "?").
    explicit PdfDocument(const QDateTime& created, const EmbeddedFontFiles* embedded = nullptr);
    ~PdfDocument() override;
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    double width(const QString& text, bool bold, double size, double letterSpacing = 0) const override;
    // Ascent and descent of the font per point of size (the descent is negative).
    double ascent(bool bold) const;
    double descent(bool bold) const;

    void addPage(double widthPt, double heightPt);
    // One line of text whose top-left corner of its line box of `lineHeight` is at (x, top).
    void text(const QString& text, double x, double top, double lineHeight, bool bold, double size,
        double letterSpacing = 0, Rgb colour = {});
    void roundedRectStroke(const QRectF& rect, double radius, double lineWidth, Rgb colour);
    // The dark modules as one path, filled once in black.
    void qr(const QrModules& modules, const QRectF& square);
    // Draws with a uniform scale about `origin` until the matching endScale().
    void beginScale(QPointF origin, double scale);
    void endScale();

    // Raises the first error the library reported since the last check.
    void check();
    QByteArray save();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace voucher_pdf
