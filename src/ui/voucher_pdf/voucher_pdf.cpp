/*
 * Builds three voucher PDFs: an A4 card sheet, an A4 sheet of label cells, and a document with one
 * page per label. They are then sent to a printer or to a save dialog. Each build first gathers
 * everything that depends on the catalogue into plain values on the calling thread: the texts, the
 * font choice and the QR data. It then hands a lambda holding copies to a worker through onWorker;
 * the lambda opens the document, plans the pages with the layout functions, draws them and returns
 * the bytes. The print and share wrappers await a build and pass its bytes on.
 */
#include "ui/voucher_pdf/voucher_pdf.h"

#include "async/run_on_worker.h"
#include "l10n/voucher_labels.h"
#include "platform/file_export.h"
#include "ui/platform/print_service.h"
#include "ui/qr/qr_code.h"
#include "ui/voucher_pdf/a4_sheet_layout.h"
#include "ui/voucher_pdf/label_layout.h"
#include "ui/voucher_pdf/pdf_document.h"
#include "ui/widgets/app_fonts.h"

#include "app_info.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QDir>

namespace {

using namespace voucher_pdf;

// What a worker needs to write one document: plain values only, no catalogue, no GUI objects.
struct DocumentInputs {
    // The creation time is taken when the inputs are built on the calling thread, not when the
    // worker starts.
    QDateTime created = QDateTime::currentDateTime();
    std::optional<EmbeddedFontFiles> fonts;
    QString qrData; // empty: no QR code
};

// Fonts are chosen once for the whole document: a single text past Latin-1 switches every text to
// the bundled font files.
std::optional<EmbeddedFontFiles> fontsFor(const QStringList& texts)
{
    if (!needsEmbeddedFonts(texts))
        return std::nullopt;
    const QDir dir(app_fonts::bundledFontDir());
    return EmbeddedFontFiles { dir.absoluteFilePath(QStringLiteral("NotoSans-Regular.ttf")),
        dir.absoluteFilePath(QStringLiteral("NotoSans-Bold.ttf")) };
}

std::optional<QString> validityOf(const Voucher& voucher, const AppLocalizations& l10n)
{
    // Without a duration label there is no validity line at all.
    if (const std::optional<QString> duration = VoucherLabels::durationLabel(voucher, l10n))
        return l10n.voucherValidFor(*duration);
    return std::nullopt;
}

// Every voucher's name and validity take part in the font rule; codes and the title do not.
QStringList voucherFontTexts(const QList<Voucher>& vouchers, const AppLocalizations& l10n)
{
    QStringList texts;
    for (const Voucher& voucher : vouchers) {
        if (const std::optional<QString> name = voucher.displayName())
            texts << *name;
        // A limit of 0 or less adds no text to the font rule.
        if (voucher.timeLimitMinutes && *voucher.timeLimitMinutes >= 1)
            texts << l10n.voucherValidFor(formatMinutes(l10n, *voucher.timeLimitMinutes));
    }
    return texts;
}

QrModules qrModules(const QString& data)
{
    // Without join data the symbol is empty, which the card sheet treats as no QR.
    if (data.isEmpty())
        return {};
    const std::optional<qrcodegen::QrCode> code = encodeQr(data);
    // Data too long for a QR symbol fails the whole document with a PdfError.
    if (!code)
        throw PdfError("The WiFi data is too long for a QR code");
    const auto size = std::size_t(code->getSize());
    QrModules modules(size, std::vector<bool>(size));
    for (std::size_t y = 0; y < size; ++y)
        for (std::size_t x = 0; x < size; ++x)
            modules[y][x] = code->getModule(int(x), int(y));
    return modules;
}

QCoro::Task<> savePdf(SaveDialog& dialog, QByteArray bytes, QString name)
{
    ShareRequest request;
    request.files = { ShareFile { std::move(bytes), QStringLiteral("application/pdf"), QString() } };
    request.fileNames = QStringList { std::move(name) };
    co_await exportFile(dialog, std::move(request));
}

void drawBlock(PdfDocument& pdf, const TextBlock& block, QPointF origin, double scale)
{
    // beginScale and endScale are issued as a pair, and only when the scale differs from 1.
    const bool scaled = scale != 1.0;
    if (scaled)
        pdf.beginScale(origin, scale);
    for (const PlacedLine& line : block.lines)
        pdf.text(line.text, origin.x() + line.box.left(), origin.y() + line.box.top(), line.box.height(), line.bold,
            line.size, line.letterSpacing, line.colour);
    if (scaled)
        pdf.endScale();
}

void drawLabel(PdfDocument& pdf, const LabelPlan& plan, const QrModules& qr)
{
    // The same modules are drawn on every label that has room for a QR.
    if (plan.qr)
        pdf.qr(qr, *plan.qr);
    drawBlock(pdf, plan.block, plan.blockOrigin, plan.scale);
}

LabelTexts labelTextsOf(
    const Voucher& voucher, const VoucherLabelLayout& layout, const QString& wifiName, const AppLocalizations& l10n)
{
    return LabelTexts { layout.heading, wifiName, voucher.displayName(), voucher.formattedCode(),
        validityOf(voucher, l10n), layout.footer };
}

// The plain inputs of a label document, taken from the catalogue on the UI thread.
std::pair<DocumentInputs, QList<LabelTexts>> labelInputs(const AppLocalizations& l10n, const QList<Voucher>& vouchers,
    const VoucherLabelLayout& layout, const QString& wifiName, const QString& joinData)
{
    DocumentInputs inputs;
    // The font rule covers the WiFi name, heading and footer, plus each voucher's name and
    // validity; the codes are left out.
    inputs.fonts = fontsFor(QStringList { wifiName, layout.heading, layout.footer } + voucherFontTexts(vouchers, l10n));
    inputs.qrData = joinData;
    QList<LabelTexts> labels;
    labels.reserve(vouchers.size());
    for (const Voucher& voucher : vouchers)
        labels.append(labelTextsOf(voucher, layout, wifiName, l10n));
    return { inputs, labels };
}

QCoro::Task<QByteArray> onWorker(std::function<QByteArray()> work)
{
    // `work` runs on a worker thread, and the coroutine resumes with its bytes once the future
    // completes.
    const QFuture<QByteArray> written = runOnWorker(std::move(work));
    co_return co_await written;
}

} // namespace

QCoro::Task<QByteArray> buildVoucherPdf(
    AppLocalizations l10n, QList<Voucher> vouchers, std::optional<QString> networkName, std::optional<QString> joinData)
{
    DocumentInputs inputs;
    QStringList fontTexts;
    QString networkLine;
    if (networkName) {
        // The network text enters the font rule whenever a name is given, but it becomes a heading
        // line only when the name is not empty.
        fontTexts << l10n.pdfNetwork(*networkName);
        if (!networkName->isEmpty())
            networkLine = l10n.pdfNetwork(*networkName);
    }
    fontTexts << voucherFontTexts(vouchers, l10n);
    inputs.fonts = fontsFor(fontTexts);
    inputs.qrData = joinData.value_or(QString());
    QList<CardTexts> cards;
    cards.reserve(vouchers.size());
    for (const Voucher& voucher : vouchers)
        cards.append({ voucher.displayName(), voucher.formattedCode(), validityOf(voucher, l10n) });

    // Named first: g++ 12 mishandles a lambda temporary inside a co_await expression.
    std::function<QByteArray()> write = [inputs, cards, networkLine]() {
        // The document also serves as the TextMeasure for a4SheetPages, so the layout measures in
        // the fonts that are actually written.
        const std::unique_ptr<PdfDocument> document
            = openPdfDocument(inputs.created, inputs.fonts ? &*inputs.fonts : nullptr);
        PdfDocument& pdf = *document;
        const QrModules qr = qrModules(inputs.qrData);
        const bool withQr = !qr.empty();
        const QList<A4PagePlan> pages
            = a4SheetPages(QString::fromUtf8(app_info::kProductName), networkLine, cards, withQr, pdf);
        for (const A4PagePlan& page : pages) {
            pdf.addPage(kA4WidthPt, kA4HeightPt);
            for (const PlacedLine& line : page.heading)
                pdf.text(line.text, line.box.left(), line.box.top(), line.box.height(), line.bold, line.size,
                    line.letterSpacing, line.colour);
            for (const CardPlan& card : page.cards) {
                // Each card gets a light grey rounded border 1 pt wide.
                pdf.roundedRectStroke(card.card, kCardRadius, 1, kGrey400);
                if (card.qr)
                    pdf.qr(qr, *card.qr);
                drawBlock(pdf, card.content, card.contentOrigin, 1.0);
            }
            // check() runs after each page, so a library error surfaces at the page where it
            // happened.
            pdf.check();
        }
        return pdf.save();
    };
    co_return co_await onWorker(std::move(write));
}

QCoro::Task<QByteArray> buildVoucherSheetPdf(AppLocalizations l10n, QList<Voucher> vouchers, VoucherLabelLayout layout,
    VoucherSheetFormat sheet, QString wifiName, QString joinData)
{
    const auto [inputs, labels] = labelInputs(l10n, vouchers, layout, wifiName, joinData);

    std::function<QByteArray()> write = [inputs, labels, layout, sheet]() {
        const std::unique_ptr<PdfDocument> document
            = openPdfDocument(inputs.created, inputs.fonts ? &*inputs.fonts : nullptr);
        PdfDocument& pdf = *document;
        // With showQr off no symbol is encoded, so over-long join data cannot fail the sheet.
        const QrModules qr = layout.showQr ? qrModules(inputs.qrData) : QrModules();
        const QList<QRectF> cells = sheetCells(sheet);
        // perPage is the number of cells. A format with no cells still writes one empty page,
        // after which the loop stops.
        const qsizetype perPage = cells.size();
        // Each cell is treated as a label of the sheet's cell size.
        const VoucherLabelSize size { sheet.widthMm, sheet.heightMm };
        const double margin = layout.marginMm * kPointsPerMillimetre;
        for (qsizetype first = 0; first < labels.size() || first == 0; first += std::max<qsizetype>(perPage, 1)) {
            pdf.addPage(kA4WidthPt, kA4HeightPt);
            // For example, 25 labels on a sheet of 21 cells fill one page and put 4 on a second.
            for (qsizetype i = first; i < std::min(first + perPage, labels.size()); ++i) {
                const QRectF inner = cells[i - first].adjusted(margin, margin, -margin, -margin);
                drawLabel(pdf,
                    labelContent(labels[i], layout, size, !inputs.qrData.isEmpty(), inner, LabelFit::ExactBox, pdf),
                    qr);
            }
            pdf.check();
            if (perPage < 1)
                break;
        }
        return pdf.save();
    };
    co_return co_await onWorker(std::move(write));
}

QCoro::Task<QByteArray> buildVoucherLabelPdf(AppLocalizations l10n, QList<Voucher> vouchers, VoucherLabelLayout layout,
    VoucherLabelSize size, QString wifiName, QString joinData)
{
    const auto [inputs, labels] = labelInputs(l10n, vouchers, layout, wifiName, joinData);

    std::function<QByteArray()> write = [inputs, labels, layout, size]() {
        const std::unique_ptr<PdfDocument> document
            = openPdfDocument(inputs.created, inputs.fonts ? &*inputs.fonts : nullptr);
        PdfDocument& pdf = *document;
        const QrModules qr = layout.showQr ? qrModules(inputs.qrData) : QrModules();
        const double width = size.widthMm * kPointsPerMillimetre;
        const double height = size.heightMm * kPointsPerMillimetre;
        const double margin = layout.marginMm * kPointsPerMillimetre;
        // Each label gets its own page of the label's size; with no labels, no page is added.
        for (const LabelTexts& label : labels) {
            pdf.addPage(width, height);
            // The inner box is clamped to zero when the margins exceed the page.
            const QRectF inner(margin, margin, std::max(0.0, width - 2 * margin), std::max(0.0, height - 2 * margin));
            drawLabel(
                pdf, labelContent(label, layout, size, !inputs.qrData.isEmpty(), inner, LabelFit::TopLeft, pdf), qr);
            pdf.check();
        }
        return pdf.save();
    };
    co_return co_await onWorker(std::move(write));
}

QCoro::Task<bool> printVouchers(PrintService& printer, AppLocalizations l10n, QList<Voucher> vouchers,
    std::optional<QString> networkName, std::optional<QString> joinData)
{
    const QByteArray bytes = co_await buildVoucherPdf(l10n, vouchers, networkName, joinData);
    // The bytes are built once, before printing; the build callback ignores the page layout and
    // returns them.
    PrintService::Build build = [bytes](QPageLayout) -> QCoro::Task<QByteArray> { co_return bytes; };
    co_return co_await printer.print(
        QStringLiteral("unifi-vouchers.pdf"), a4PrintLayout(), false, PrintDetail::sheet, std::move(build));
}

QCoro::Task<> shareVoucherPdf(SaveDialog& dialog, AppLocalizations l10n, QList<Voucher> vouchers,
    std::optional<QString> networkName, std::optional<QString> joinData)
{
    QByteArray bytes = co_await buildVoucherPdf(l10n, vouchers, networkName, joinData);
    co_await savePdf(dialog, std::move(bytes), QStringLiteral("unifi-vouchers.pdf"));
}

QCoro::Task<bool> printVoucherSheet(
    PrintService& printer, AppLocalizations l10n, QList<Voucher> vouchers, VoucherSheetPrint options)
{
    const QByteArray bytes = co_await buildVoucherSheetPdf(
        l10n, vouchers, options.layout, options.sheet, options.wifiName, options.wifiQrData);
    PrintService::Build build = [bytes](QPageLayout) -> QCoro::Task<QByteArray> { co_return bytes; };
    co_return co_await printer.print(
        QStringLiteral("unifi-voucher-sheet.pdf"), a4PrintLayout(), false, PrintDetail::labels, std::move(build));
}

QCoro::Task<> shareVoucherSheetPdf(
    SaveDialog& dialog, AppLocalizations l10n, QList<Voucher> vouchers, VoucherSheetPrint options)
{
    QByteArray bytes = co_await buildVoucherSheetPdf(
        l10n, vouchers, options.layout, options.sheet, options.wifiName, options.wifiQrData);
    co_await savePdf(dialog, std::move(bytes), QStringLiteral("unifi-voucher-sheet.pdf"));
}

QCoro::Task<bool> printVoucherLabels(PrintService& printer, AppLocalizations l10n, QList<Voucher> vouchers,
    VoucherLabelLayout layout, VoucherLabelSize size, QString wifiName, QString joinData)
{
    // The PDF is built inside the callback from the paper of the page layout the printer settles
    // on, so the label size comes from that paper; `size` only sets up the requested print layout.
    PrintService::Build build
        = [l10n, vouchers, layout, wifiName, joinData](QPageLayout page) -> QCoro::Task<QByteArray> {
        // Millimetres keep 89 × 36 exact; points would round to whole numbers.
        const QRectF paper = page.fullRect(QPageLayout::Millimeter);
        co_return co_await buildVoucherLabelPdf(
            l10n, vouchers, layout, VoucherLabelSize { paper.width(), paper.height() }, wifiName, joinData);
    };
    co_return co_await printer.print(QStringLiteral("unifi-voucher-labels.pdf"),
        labelPrintLayout(size.widthMm, size.heightMm), true, PrintDetail::labels, build);
}
