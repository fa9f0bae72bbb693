/*
 * Tests the print and save paths for the three voucher documents. FakePrintService records each
 * job's name, page layout, detail and bytes and answers print, cancel or fail, while
 * FakeSaveDialog hands out queued answers and records the suggested names. QtPrintService is
 * driven through Qt's own QPrintDialog, found among top-level widgets and answered from a
 * zero-delay timer, and printDocument writes into a PDF QPrinter built by pdfPrinter. Results are
 * read back with PdfTools, so most document checks skip without poppler-utils or zbar-tools.
 */
#include "pdf_fixtures.h"
#include "print_kit/qt_print_service.h"
#include "support/fake_save_dialog.h"
#include "support/pdf_tools.h"
#include "support/run_task.h"
#include "support/spin_until.h"
#include "support/ui/fake_print_service.h"
#include "support/ui/pending_task.h"
#include "ui/platform/print_service.h"
#include "ui/voucher_pdf/voucher_pdf.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace pdf_fixtures;
using testsupport::FakePrintService;
using testsupport::PdfTools;
using testsupport::runTask;

namespace {

QPrintDialog* openPrintDialog()
{
    // Returns the first visible QPrintDialog among top-level windows, or nullptr; the tests poll
    // it to see when the dialog opens and when it has gone.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QPrintDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

std::shared_ptr<QPrinter> pdfPrinter(const QString& path)
{
    // Prints at high resolution to a PDF file on the A4 layout; setFullPage(true) makes painter
    // coordinates start at the paper corner rather than inside the margins.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageLayout(a4PrintLayout());
    printer->setFullPage(true);
    return printer;
}

} // namespace

class PrintServiceTest : public QObject {
    Q_OBJECT
private slots:
    void jobsOfTheThreeDocuments()
    {
        FakePrintService printer;
        QVERIFY(runTask(printVouchers(printer, english(), vouchers(2), QStringLiteral("Guest"), kJoin)));
        QVERIFY(runTask(printVoucherSheet(printer, english(), vouchers(2),
            VoucherSheetPrint { {}, VoucherSheetFormat::defaultFormat(), QStringLiteral("Guest"), kJoin })));
        QVERIFY(runTask(printVoucherLabels(printer, english(), vouchers(2), VoucherLabelLayout(),
            VoucherLabelSize { 89, 36 }, QStringLiteral("Guest"), kJoin)));
        // Each print call adds one job, in call order.
        QCOMPARE(printer.jobs.size(), 3);
        QCOMPARE(printer.jobs[0].name, QStringLiteral("unifi-vouchers.pdf"));
        QCOMPARE(printer.jobs[1].name, QStringLiteral("unifi-voucher-sheet.pdf"));
        QCOMPARE(printer.jobs[2].name, QStringLiteral("unifi-voucher-labels.pdf"));
        // Only the label job is dynamic, and only it carries an 89 × 36 mm layout with no margins;
        // the two A4 documents use 20 mm margins on every side.
        QCOMPARE(printer.jobs[0].dynamic, false);
        QCOMPARE(printer.jobs[1].dynamic, false);
        QCOMPARE(printer.jobs[2].dynamic, true);
        QCOMPARE(printer.jobs[0].detail, PrintDetail::sheet);
        QCOMPARE(printer.jobs[1].detail, PrintDetail::labels);
        QCOMPARE(printer.jobs[2].detail, PrintDetail::labels);
        for (int i : { 0, 1 }) {
            QCOMPARE(printer.jobs[i].initial.pageSize().id(), QPageSize::A4);
            QCOMPARE(printer.jobs[i].initial.margins(QPageLayout::Millimeter), QMarginsF(20, 20, 20, 20));
        }
        const QPageLayout label = printer.jobs[2].initial;
        QCOMPARE(label.fullRect(QPageLayout::Millimeter).size(), QSizeF(89, 36));
        QCOMPARE(label.margins(QPageLayout::Millimeter), QMarginsF());
        for (const FakePrintService::Job& job : printer.jobs)
            QVERIFY(job.bytes.startsWith("%PDF-"));
    }

    void labelsFollowThePaperPickedInTheDialog()
    {
        if (!PdfTools::available())
            QSKIP("poppler-utils or zbar-tools are not installed");
        FakePrintService printer;
        // The dialog reports 100 × 50 mm paper, so the labels must be built at 283.465 × 141.732
        // pt instead of the requested 89 × 36 mm.
        printer.chosenPage = labelPrintLayout(100, 50);
        QVERIFY(runTask(printVoucherLabels(printer, english(), vouchers(1), VoucherLabelLayout(),
            VoucherLabelSize { 89, 36 }, QStringLiteral("Guest"), kJoin)));
        const PdfTools pdf(printer.jobs.first().bytes);
        QCOMPARE(pdf.info(QStringLiteral("Page size")), QStringLiteral("283.465 x 141.732 pts"));
    }

    void cancelAndFailure()
    {
        FakePrintService printer;
        printer.answer = FakePrintService::Answer::Cancel;
        // A cancelled dialog resolves to false without throwing, while a failing service throws.
        QCOMPARE(runTask(printVouchers(printer, english(), vouchers(1), std::nullopt, std::nullopt)), false);
        printer.answer = FakePrintService::Answer::Fail;
        QVERIFY_THROWS_EXCEPTION(
            std::exception, runTask(printVouchers(printer, english(), vouchers(1), std::nullopt, std::nullopt)));
        // A document that cannot be built fails the call before any dialog.
        printer.answer = FakePrintService::Answer::Print;
        printer.jobs.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception,
            runTask(printVoucherSheet(printer, english(), vouchers(1),
                VoucherSheetPrint { {}, VoucherSheetFormat::defaultFormat(), QStringLiteral("Guest"),
                    QStringLiteral("WIFI:S:") + QString(4000, u'x') + QStringLiteral(";;") })));
        // jobs was cleared before the call, so an empty list shows the failed build never reached
        // the service.
        QVERIFY(printer.jobs.isEmpty());
    }

    void savesOnePdfUnderItsFixedName()
    {
        QTemporaryDir dir;
        testsupport::FakeSaveDialog dialog;
        // The three answers are taken in call order: a.pdf for the vouchers, b.pdf for the sheet,
        // then a cancel for the second voucher save.
        dialog.answers = { testsupport::FakeSaveDialog::path(dir.filePath(QStringLiteral("a.pdf"))),
            testsupport::FakeSaveDialog::path(dir.filePath(QStringLiteral("b.pdf"))),
            testsupport::FakeSaveDialog::cancel() };
        runTask(shareVoucherPdf(dialog, english(), vouchers(2), QStringLiteral("Guest"), kJoin));
        runTask(shareVoucherSheetPdf(dialog, english(), vouchers(2),
            VoucherSheetPrint { {}, VoucherSheetFormat::defaultFormat(), QStringLiteral("Guest"), kJoin }));
        // A cancelled dialog is no failure, and writes nothing.
        runTask(shareVoucherPdf(dialog, english(), vouchers(2), QStringLiteral("Guest"), kJoin));
        QCOMPARE(dialog.suggestedNames,
            (QStringList { QStringLiteral("unifi-vouchers.pdf"), QStringLiteral("unifi-voucher-sheet.pdf"),
                QStringLiteral("unifi-vouchers.pdf") }));
        for (const auto* name : { "a.pdf", "b.pdf" }) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll().startsWith("%PDF-"));
        }
        // Only the two accepted saves left files in the directory.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }

    // The real service with Qt's own dialog, writing a PDF: the call returns when the dialog is
    // answered, and labels are built for the paper the dialog reports.
    void printsThroughTheSystemDialog_data()
    {
        QTest::addColumn<bool>("labels");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("pages");
        // Ten vouchers fill two sheet pages at nine per page, and three labels give three pages.
        QTest::newRow("sheet printed") << false << true << 2;
        QTest::newRow("sheet cancelled") << false << false << 0;
        QTest::newRow("labels printed") << true << true << 3;
        QTest::newRow("labels cancelled") << true << false << 0;
    }
    void printsThroughTheSystemDialog()
    {
        QFETCH(bool, labels);
        QFETCH(bool, accept);
        QFETCH(int, pages);
        if (!PdfTools::available())
            QSKIP("poppler-utils or zbar-tools are not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("printed.pdf"));
        QtPrintService service(path);
        // start() returns the pending task at once, so the dialog can be found and answered while
        // the call waits.
        auto printed = labels ? testsupport::start(printVoucherLabels(service, english(), vouchers(3),
                                    VoucherLabelLayout(), VoucherLabelSize { 89, 36 }, QStringLiteral("Guest"), kJoin))
                              : testsupport::start(
                                  printVouchers(service, english(), vouchers(10), QStringLiteral("Guest"), kJoin));
        QVERIFY(testsupport::spinUntil([] { return openPrintDialog() != nullptr; }));
        // The call must still be waiting while the dialog is open.
        QVERIFY(!printed->done);
        // Answered from inside the event loop, as a click is: the dialog's deferred deletion then
        // runs on the same turn.
        QPrintDialog* dialog = openPrintDialog();
        QTimer::singleShot(0, dialog, [dialog, accept] {
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        QVERIFY(testsupport::spinUntil([&] { return printed->done; }, 60000));
        QVERIFY(!printed->failure);
        QCOMPARE(*printed->value, accept);
        // The dialog must be gone as well before the next row, or openPrintDialog would find it
        // there.
        QVERIFY(testsupport::spinUntil([] { return openPrintDialog() == nullptr; }));
        if (!accept) {
            // A cancelled print leaves no file at the output path.
            QVERIFY(!QFile::exists(path));
            return;
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const PdfTools result(file.readAll());
        QCOMPARE(result.pages(), pages);
    }

    // The pages are drawn away from the event loop, which goes on turning while they print (Qt's
    // PDF writer rounds page sizes to whole points).
    void printsEveryPageAtFullSize()
    {
        if (!PdfTools::available())
            QSKIP("poppler-utils or zbar-tools are not installed");
        const QByteArray document = runTask(buildVoucherPdf(english(), vouchers(10), QStringLiteral("Guest"), kJoin));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("printed.pdf"));
        // turns counts zero-delay timer ticks during the print; a positive count shows the event
        // loop ran while printDocument was working.
        int turns = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++turns; });
        ticker.start(0);
        runTask(printDocument(pdfPrinter(path), document, PrintDetail::sheet), 60000);
        ticker.stop();
        QVERIFY(turns > 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const PdfTools printed(file.readAll());
        // Ten vouchers give two A4 pages, and the reported page size is A4 rounded to whole
        // points.
        QCOMPARE(printed.pages(), 2);
        QCOMPARE(printed.info(QStringLiteral("Page size")).value_or(QString()), QStringLiteral("595 x 842 pts (A4)"));
    }

    void refusesBytesThatAreNoPdf()
    {
        QTemporaryDir dir;
        // Bytes that are not a PDF make printDocument fail with an exception.
        QVERIFY_THROWS_EXCEPTION(std::exception,
            runTask(printDocument(pdfPrinter(dir.filePath(QStringLiteral("never.pdf"))),
                QByteArrayLiteral("not a document"), PrintDetail::sheet)));
    }
};

QTEST_MAIN(PrintServiceTest)
#include "tst_print_service.moc"
