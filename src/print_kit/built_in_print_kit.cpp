/*
 * Binds the PrintKit interface to the implementations linked here: PDF documents built with the
 * Haru library, the Qt print service and the Qt PDF page view. One constant kit is made on first
 * use and returned by reference.
 */
#include "print_kit/built_in_print_kit.h"

#include "print_kit/haru_pdf_document.h"
#include "print_kit/qt_pdf_pages_view.h"
#include "print_kit/qt_print_service.h"

namespace {

class BuiltInPrintKit final : public PrintKit {
public:
    std::unique_ptr<voucher_pdf::PdfDocument> pdfDocument(
        const QDateTime& created, const voucher_pdf::EmbeddedFontFiles* embedded) const override
    {
        return std::make_unique<voucher_pdf::HaruPdfDocument>(created, embedded);
    }

    std::shared_ptr<PrintService> printService() const override { return std::make_shared<QtPrintService>(); }

    PdfPagesView* pdfPagesView(QWidget* parent) const override { return new QtPdfPagesView(parent); }
};

} // namespace

const PrintKit& builtInPrintKit()
{
    static const BuiltInPrintKit kit;
    return kit;
}
