/*
 * Creates a new PDF document by delegating to the print library's document factory.
 */
#include "ui/voucher_pdf/pdf_document.h"

#include "ui/platform/print_kit.h"

namespace voucher_pdf {

std::unique_ptr<PdfDocument> openPdfDocument(const QDateTime& created, const EmbeddedFontFiles* embedded)
{
    return printKit().pdfDocument(created, embedded);
}

} // namespace voucher_pdf
