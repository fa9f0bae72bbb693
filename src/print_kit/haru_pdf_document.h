/*
 * Declares a PdfDocument that cannot be copied and keeps all its state behind a private Impl. The
 * methods cover measuring text, adding pages, drawing text, rounded outlines and QR modules,
 * scaling, and producing the bytes.
 */
#pragma once

#include "ui/voucher_pdf/pdf_document.h"

namespace voucher_pdf {

// The document over libharu.
class HaruPdfDocument final : public PdfDocument {
public:
    explicit HaruPdfDocument(const QDateTime& created, const EmbeddedFontFiles* embedded = nullptr);
    ~HaruPdfDocument() override;
    // Copying is deleted because the single Impl is owned through a unique_ptr.
    HaruPdfDocument(const HaruPdfDocument&) = delete;
    HaruPdfDocument& operator=(const HaruPdfDocument&) = delete;

    double width(const QString& text, bool bold, double size, double letterSpacing = 0) const override;
    double ascent(bool bold) const override;
    double descent(bool bold) const override;
    void addPage(double widthPt, double heightPt) override;
    void text(const QString& text, double x, double top, double lineHeight, bool bold, double size,
        double letterSpacing = 0, Rgb colour = {}) override;
    void roundedRectStroke(const QRectF& rect, double radius, double lineWidth, Rgb colour) override;
    void qr(const QrModules& modules, const QRectF& square) override;
    void beginScale(QPointF origin, double scale) override;
    void endScale() override;
    void check() override;
    QByteArray save() override;

private:
    // Impl is only declared here, so the destructor is declared out of line to destroy the
    // unique_ptr where Impl is complete.
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace voucher_pdf
