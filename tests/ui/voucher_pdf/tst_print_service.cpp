#include "pdf_fixtures.h"
#include "support/fake_save_dialog.h"
#include "support/pdf_tools.h"
#include "support/run_task.h"
#include "support/ui/fake_print_service.h"
#include "ui/platform/print_service.h"
#include "ui/voucher_pdf/voucher_pdf.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace pdf_fixtures;
using testsupport::FakePrintService;
using testsupport::PdfTools;
using testsupport::runTask;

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
        QCOMPARE(printer.jobs.size(), 3);
        QCOMPARE(printer.jobs[0].name, QStringLiteral("unifi-vouchers.pdf"));
        QCOMPARE(printer.jobs[1].name, QStringLiteral("unifi-voucher-sheet.pdf"));
        QCOMPARE(printer.jobs[2].name, QStringLiteral("unifi-voucher-labels.pdf"));
        QCOMPARE(printer.jobs[0].dynamic, false);
        QCOMPARE(printer.jobs[1].dynamic, false);
        QCOMPARE(printer.jobs[2].dynamic, true);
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
        QVERIFY(printer.jobs.isEmpty());
    }

    void savesOnePdfUnderItsFixedName()
    {
        QTemporaryDir dir;
        testsupport::FakeSaveDialog dialog;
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
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }

    void printsEveryPageAtFullSize()
    {
        if (!PdfTools::available())
            QSKIP("poppler-utils or zbar-tools are not installed");
        const QByteArray document = runTask(buildVoucherPdf(english(), vouchers(10), QStringLiteral("Guest"), kJoin));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("printed.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageLayout(a4PrintLayout());
        printer.setFullPage(true);
        printDocument(printer, document);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const PdfTools printed(file.readAll());
        QCOMPARE(printed.pages(), 2);
    }

    void refusesBytesThatAreNoPdf()
    {
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("never.pdf")));
        QVERIFY_THROWS_EXCEPTION(std::exception, printDocument(printer, QByteArrayLiteral("not a document")));
    }
};

QTEST_MAIN(PrintServiceTest)
#include "tst_print_service.moc"
