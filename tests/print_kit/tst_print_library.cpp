// The print library as the app library loads it: from its file, through its one entry point, with
// every call crossing into its own copy of the code.
#include "support/run_task.h"
#include "ui/platform/print_kit.h"
#include "ui/platform/print_service.h"
#include "ui/voucher_pdf/pdf_document.h"

#include <QApplication>
#include <QLibrary>
#include <QTest>

using testsupport::runTask;
using voucher_pdf::EmbeddedFontFiles;
using voucher_pdf::PdfDocument;
using voucher_pdf::PdfError;

class PrintLibraryTest : public QObject {
    Q_OBJECT

    TessevoPrintKitEntry m_entry = nullptr;

    const PrintKit& kit() const { return *m_entry(kPrintKitVersion); }

    QByteArray onePagePdf() const
    {
        const std::unique_ptr<PdfDocument> pdf = kit().pdfDocument(QDateTime::currentDateTime(), nullptr);
        pdf->addPage(200, 100);
        pdf->text(QStringLiteral("WIFI-1234"), 10, 10, 20, true, 12);
        return pdf->save();
    }

private slots:
    void initTestCase()
    {
        QLibrary library(QStringLiteral(TESSEVO_PRINT_LIBRARY));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        m_entry = reinterpret_cast<TessevoPrintKitEntry>(library.resolve("tessevo_print_kit"));
        QVERIFY(m_entry);
    }

    void aLibraryOfAnotherBuildHandsOutNothing()
    {
        QVERIFY(m_entry(kPrintKitVersion));
        QVERIFY(!m_entry(kPrintKitVersion + 1));
        QVERIFY(!m_entry(0));
    }

    void writesADocument()
    {
        const std::unique_ptr<PdfDocument> pdf = kit().pdfDocument(QDateTime::currentDateTime(), nullptr);
        QVERIFY(pdf->width(QStringLiteral("WIFI"), true, 12) > 0);
        const QByteArray bytes = onePagePdf();
        QVERIFY2(bytes.startsWith("%PDF-"), bytes.left(16).constData());
    }

    // The library's own exception type is caught by its type on this side.
    void aFailureInsideComesOutAsAPdfError()
    {
        const EmbeddedFontFiles missing { QStringLiteral("/nonexistent/Regular.ttf"),
            QStringLiteral("/nonexistent/Bold.ttf") };
        bool caught = false;
        try {
            kit().pdfDocument(QDateTime::currentDateTime(), &missing);
        } catch (const PdfError&) {
            caught = true;
        }
        QVERIFY(caught);
    }

    void thePagesViewShowsADocumentAndRefusesOther()
    {
        QWidget window;
        PdfPagesView* view = kit().pdfPagesView(&window);
        QCOMPARE(view->parentWidget(), &window);
        QCOMPARE(view->pageCount(), 0);
        int lateFailures = 0;
        QVERIFY(view->showPdf(onePagePdf(), [&lateFailures] { ++lateFailures; }));
        QCOMPARE(view->pageCount(), 1);
        QVERIFY(!view->showPdf(QByteArray("no pdf"), [&lateFailures] { ++lateFailures; }));
        QCOMPARE(lateFailures, 0);
    }

    void thePrintServiceAnswersAcrossTheLibrary()
    {
        const std::shared_ptr<PrintService> service = kit().printService();
        QVERIFY(service);
        // The list may well be empty here: what counts is that the library's coroutine comes back.
        runTask(service->printers());
    }
};

QTEST_MAIN(PrintLibraryTest)
#include "tst_print_library.moc"
