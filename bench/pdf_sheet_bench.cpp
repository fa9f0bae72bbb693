// The A4 voucher sheet of 1,000 vouchers with QR codes, beside a baseline that draws the same
// boxes, texts and QR modules straight with libharu: no layout, no record conversion. Both write
// the document into memory. Prints the medians, the ratio and the peak memory.
//   build/bench/bench_pdf_sheet [--rounds N]

#include "l10n/locale_lookup.h"
#include "models/voucher.h"
#include "ui/voucher_pdf/voucher_pdf.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>

#include <hpdf.h>
#include <qrcodegen.hpp>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

// At nine vouchers to a page, 1,000 vouchers fill 112 pages, and the last page holds one.
constexpr int kVouchers = 1000;
const char* const kJoin = "WIFI:T:WPA;S:Guest House;P:welcome123;;";

// Voucher i gets code 3,000,000,000 + i × 7919 and room 100 + i mod 300. For example, i = 2 gives
// code 3000015838, and i = 305 gives "Room 105".
QList<Voucher> sampleVouchers()
{
    QList<Voucher> vouchers;
    for (int i = 0; i < kVouchers; ++i) {
        Voucher voucher;
        voucher.id = QString::number(i);
        voucher.code = QString::number(3000000000LL + i * 7919);
        voucher.name = QStringLiteral("Room %1").arg(100 + i % 300);
        voucher.timeLimitMinutes = 1440;
        vouchers << voucher;
    }
    return vouchers;
}

// Error handler passed to HPDF_New. It ignores every status it is given.
void HPDF_STDCALL ignoreErrors(HPDF_STATUS, HPDF_STATUS, void*)
{
}

// The same marks as the product's sheet, at fixed places.
QByteArray baseline(const QList<Voucher>& vouchers)
{
    // Every voucher carries the same join text, so the QR symbol is encoded once and its modules
    // are drawn for each voucher.
    const qrcodegen::QrCode qr = qrcodegen::QrCode::encodeText(kJoin, qrcodegen::QrCode::Ecc::LOW);
    HPDF_Doc pdf = HPDF_New(ignoreErrors, nullptr);
    HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    HPDF_Font regular = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
    HPDF_Font bold = HPDF_GetFont(pdf, "Helvetica-Bold", "WinAnsiEncoding");
    HPDF_Page page = nullptr;
    // The A4 page height in points. The width set below is 595.2756; libharu measures y from the
    // page's bottom, hence height - top.
    const float height = 841.8898f;
    for (int i = 0; i < vouchers.size(); ++i) {
        // Each page is a 3 × 3 grid. For example, at = 5 is column 2, row 1, so x = 28 + 2 × 166 =
        // 360 and top = 68 + 236 = 304.
        const int at = i % 9;
        if (at == 0) {
            page = HPDF_AddPage(pdf);
            HPDF_Page_SetWidth(page, 595.2756f);
            HPDF_Page_SetHeight(page, height);
            HPDF_Page_BeginText(page);
            HPDF_Page_SetFontAndSize(page, bold, 20);
            HPDF_Page_TextOut(page, 28, height - 46, "Tessevo");
            HPDF_Page_EndText(page);
        }
        const float x = 28 + float(at % 3) * 166;
        const float top = 68 + float(at / 3) * 236;
        HPDF_Page_SetRGBStroke(page, 0.74f, 0.74f, 0.74f);
        HPDF_Page_Rectangle(page, x, height - top - 220, 150, 220);
        HPDF_Page_Stroke(page);
        // Both texts are turned into Latin-1 bytes to go with the fonts' WinAnsiEncoding.
        const QByteArray name = vouchers[i].name->toLatin1();
        const QByteArray code = vouchers[i].formattedCode().toLatin1();
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, regular, 11);
        HPDF_Page_TextOut(page, x + 50, height - top - 24, name.constData());
        HPDF_Page_SetFontAndSize(page, bold, 16);
        HPDF_Page_TextOut(page, x + 20, height - top - 150, code.constData());
        HPDF_Page_SetFontAndSize(page, regular, 9);
        HPDF_Page_TextOut(page, x + 40, height - top - 168, "Valid for 1 day");
        HPDF_Page_EndText(page);
        HPDF_Page_SetRGBFill(page, 0, 0, 0);
        // The symbol always spans 96 points, whatever its module count. A 25-module symbol gets
        // 3.84-point modules.
        const float module = 96.0f / float(qr.getSize());
        for (int row = 0; row < qr.getSize(); ++row) {
            // Each row's runs of dark modules become one rectangle per run rather than one per
            // module. A run ends at the first light module or at the row's end.
            int column = 0;
            while (column < qr.getSize()) {
                if (!qr.getModule(column, row)) {
                    ++column;
                    continue;
                }
                const int start = column;
                while (column < qr.getSize() && qr.getModule(column, row))
                    ++column;
                HPDF_Page_Rectangle(page, x + 27 + float(start) * module, height - top - 40 - float(row + 1) * module,
                    float(column - start) * module, module);
            }
        }
        // One fill per voucher paints every rectangle added to the path since the box's stroke.
        HPDF_Page_Fill(page);
    }
    // The document is saved to libharu's memory stream, not to a file. size is then the stream's
    // length.
    HPDF_SaveToStream(pdf);
    HPDF_UINT32 size = HPDF_GetStreamSize(pdf);
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    // ReadFromStream sets size to the bytes it actually copied, and truncate keeps exactly those.
    HPDF_ReadFromStream(pdf, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
    HPDF_Free(pdf);
    bytes.truncate(qsizetype(size));
    return bytes;
}

// The timer starts before the localization lookup, so its cost counts toward the product's figure.
// The results come back through ms and bytes, and the loop is quit once they are set.
QCoro::Task<> measureProduct(const QList<Voucher>& vouchers, double& ms, qsizetype& bytes, QEventLoop& loop)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray pdf = co_await buildVoucherPdf(lookupAppLocalizations(AppLocale(QStringLiteral("en"))), vouchers,
        QStringLiteral("Guest House"), QString::fromLatin1(kJoin));
    ms = double(timer.nsecsElapsed()) / 1e6;
    bytes = pdf.size();
    loop.quit();
}

// With an even count this takes the upper of the two middle values. For 6 rounds it is values[3].
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// ru_maxrss is the process's peak resident size, which Linux reports in kilobytes.
long peakMemoryKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    const QCommandLineOption roundsOption(
        QStringLiteral("rounds"), QStringLiteral("Measured rounds (after one warm-up)."), QStringLiteral("n"), "5");
    options.addOption(roundsOption);
    options.process(application);
    // A value below 1, or one that does not parse, becomes 1.
    const int rounds = std::max(1, options.value(roundsOption).toInt());
    const QList<Voucher> vouchers = sampleVouchers();

    std::vector<double> product;
    std::vector<double> raw;
    qsizetype productBytes = 0;
    qsizetype rawBytes = 0;
    // Round 0 is a warm-up that is run but not recorded. This makes rounds + 1 passes in all, each
    // timing the product first and then the baseline.
    for (int round = 0; round <= rounds; ++round) {
        double ms = 0;
        QEventLoop loop;
        QCoro::Task<> task = measureProduct(vouchers, ms, productBytes, loop);
        loop.exec();
        QElapsedTimer timer;
        timer.start();
        // The sizes printed are those of the last round; every round builds the same vouchers.
        rawBytes = baseline(vouchers).size();
        const double rawMs = double(timer.nsecsElapsed()) / 1e6;
        if (round > 0) {
            product.push_back(ms);
            raw.push_back(rawMs);
        }
    }
    const double p = median(product);
    const double b = median(raw);
    std::printf("A4 voucher sheet: %d vouchers with QR codes, median of %d round(s)\n", kVouchers, rounds);
    std::printf("  baseline: straight libharu calls  %8.1f ms  (%.1f KB)\n", b, double(rawBytes) / 1024);
    std::printf("  buildVoucherPdf                   %8.1f ms  (%.1f KB)\n", p, double(productBytes) / 1024);
    // p / b above 1.5 misses the target printed beside it.
    std::printf("  ratio                             %8.2f   target <= 1.5\n", p / b);
    std::printf("  peak memory                       %8.1f MB\n", double(peakMemoryKiB()) / 1024.0);
    return 0;
}
