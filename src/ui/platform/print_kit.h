#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QWidget>

#include <functional>
#include <memory>
#include <stdexcept>

class PrintService;
namespace voucher_pdf {
class PdfDocument;
struct EmbeddedFontFiles;
} // namespace voucher_pdf

// The pages of a PDF, one under the other and fitted to the widget's width, with no controls.
class PdfPagesView : public QWidget {
public:
    using QWidget::QWidget;
    // Shows these bytes in place of the pages before. False when they are no PDF; a document that
    // turns out to be none only after this returned calls `failedLater`.
    virtual bool showPdf(const QByteArray& bytes, std::function<void()> failedLater) = 0;
    // The pages of the document shown; 0 without one.
    virtual int pageCount() const = 0;
};

// Printing and PDF writing: the only code that needs Qt's PDF and print modules and libharu. The
// application carries it as a library of its own beside the app library (data/app_print), loaded
// the first time a document is written, shown or printed, so a start loads none of those modules.
// The suites and benches link it in.
class PrintKit {
public:
    // With font files, every text is written in those embedded TrueType fonts; without, in the
    // standard Helvetica.
    virtual std::unique_ptr<voucher_pdf::PdfDocument> pdfDocument(
        const QDateTime& created, const voucher_pdf::EmbeddedFontFiles* embedded) const
        = 0;
    virtual std::shared_ptr<PrintService> printService() const = 0;
    virtual PdfPagesView* pdfPagesView(QWidget* parent) const = 0;

protected:
    ~PrintKit() = default;
};

// The print library is missing, damaged or of another build; what() names the file and the reason.
class PrintKitUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The kit, loaded on the first call from any thread. Throws PrintKitUnavailable, on this call and
// every later one, when it cannot be loaded.
const PrintKit& printKit();

// Bumped whenever PrintKit or an interface it hands out changes, so a library of another build is
// refused instead of called through the wrong table.
inline constexpr int kPrintKitVersion = 1;

extern "C" {
// The print library's one entry point: its kit when `version` is the one it was built with, null
// otherwise.
using TessevoPrintKitEntry = const PrintKit* (*)(int version);
}
