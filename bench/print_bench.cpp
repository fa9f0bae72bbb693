// Printing the A4 voucher sheet of 100 and of 1,000 vouchers with QR codes to a PDF printer, as
// the print service prints once its dialog was accepted: building the document, then rendering
// and painting its pages. Prints the total time beside building the document alone, the longest
// gap between two ticks of a 16 ms timer on the UI thread meanwhile (the goal: none over 50 ms)
// and the peak memory of the process so far.
//
//   bench_print [vouchers ...]     (default 100 1000)

#include "bench_figures.h"

#include "l10n/locale_lookup.h"
#include "models/voucher.h"
#include "print_kit/qt_print_service.h"
#include "ui/platform/print_service.h"
#include "ui/voucher_pdf/voucher_pdf.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using bench::millisSince;
using bench::peakMemoryKiB;

namespace {

const char* const kJoin = "WIFI:T:WPA;S:Guest House;P:welcome123;;";

QList<Voucher> sampleVouchers(int count)
{
    QList<Voucher> vouchers;
    for (int i = 0; i < count; ++i) {
        Voucher voucher;
        voucher.id = QString::number(i);
        voucher.code = QString::number(3000000000LL + i * 7919);
        voucher.name = QStringLiteral("Room %1").arg(100 + i % 300);
        voucher.timeLimitMinutes = 1440;
        vouchers << voucher;
    }
    return vouchers;
}

QCoro::Task<QByteArray> buildSheet(QList<Voucher> vouchers)
{
    co_return co_await buildVoucherPdf(lookupAppLocalizations(AppLocale(QStringLiteral("en"))), vouchers,
        QStringLiteral("Guest House"), QString::fromLatin1(kJoin));
}

QCoro::Task<> buildOnly(QList<Voucher> vouchers)
{
    co_await buildSheet(std::move(vouchers));
}

QCoro::Task<> buildAndPrint(QList<Voucher> vouchers, QString path)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageLayout(a4PrintLayout());
    printer->setFullPage(true);
    const QByteArray pdf = co_await buildSheet(std::move(vouchers));
    co_await printDocument(printer, pdf, PrintDetail::sheet);
}

QCoro::Task<> settle(QCoro::Task<> task, bool& done, QEventLoop& loop)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bench_print: %s\n", failure.what());
        std::exit(1);
    }
    done = true;
    loop.quit();
}

// Runs the task to its end on the UI thread's event loop, with a 16 ms timer ticking beside it;
// gives the elapsed milliseconds and the longest gap between two ticks (or the start and a tick).
std::pair<double, double> run(QCoro::Task<> task)
{
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    double lastTick = 0;
    double longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double now = millisSince(clock);
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });
    ticker.start(16);
    bool done = false;
    auto running = settle(std::move(task), done, loop);
    if (!done)
        loop.exec();
    const double elapsed = millisSince(clock);
    return { elapsed, std::max(longestGap, elapsed - lastTick) };
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QList<int> counts;
    for (const QString& argument : application.arguments().mid(1))
        counts << std::max(1, argument.toInt());
    if (counts.isEmpty())
        counts = { 100, 1000 };
    QTemporaryDir folder;

    std::printf("A4 voucher sheet with QR codes printed to a PDF printer (pages at 300 dpi)\n");
    for (const int count : counts) {
        const QList<Voucher> vouchers = sampleVouchers(count);
        const auto [buildMs, buildGap] = run(buildOnly(vouchers));
        const QString path = folder.filePath(QStringLiteral("sheet-%1.pdf").arg(count));
        const auto [totalMs, totalGap] = run(buildAndPrint(vouchers, path));
        std::printf("%5d vouchers\n", count);
        std::printf("  baseline: buildVoucherPdf alone   %10.1f ms  (longest UI gap %6.1f ms)\n", buildMs, buildGap);
        std::printf("  built and printed                 %10.1f ms  (longest UI gap %6.1f ms, goal <= 50)\n", totalMs,
            totalGap);
        std::printf("  printed / built                   %10.2f\n", totalMs / buildMs);
        std::printf("  printed file                      %10.1f MB\n", double(QFileInfo(path).size()) / 1e6);
        std::printf("  peak memory so far                %10.1f MB\n", double(peakMemoryKiB()) / 1024.0);
        QFile::remove(path);
    }
    return 0;
}
