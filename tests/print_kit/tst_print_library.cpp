// The print library as the app library loads it: from its file, through its one entry point, with
// every call crossing into its own copy of the code.
#include "support/run_task.h"
#include "ui/platform/print_kit.h"
#include "ui/platform/print_service.h"
#include "ui/voucher_pdf/pdf_document.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTest>

using testsupport::runTask;

namespace {

using ProbeEntry = const PrintKit* (*)(char* failure, int size);

// A copy of the loader probe in `folder`, loaded: each copy is a library of its own, which loads
// the print library (or fails to) once.
ProbeEntry probeIn(const QString& folder)
{
    const QString path = QDir(folder).absoluteFilePath(QStringLiteral("loader_probe.so"));
    if (!QFile::copy(QStringLiteral(TESSEVO_PRINT_LOADER_PROBE), path))
        return nullptr;
    QLibrary library(path);
    if (!library.load())
        return nullptr;
    return reinterpret_cast<ProbeEntry>(library.resolve("tessevo_probe_print_kit"));
}

} // namespace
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

    void theLoaderFindsTheLibraryBesideItself()
    {
        QTemporaryDir folder;
        QVERIFY(QFile::copy(QStringLiteral(TESSEVO_PRINT_LIBRARY),
            folder.filePath(QFileInfo(QStringLiteral(TESSEVO_PRINT_LIBRARY)).fileName())));
        const ProbeEntry probe = probeIn(folder.path());
        QVERIFY(probe);
        char failure[512] = {};
        const PrintKit* kit = probe(failure, sizeof failure);
        QVERIFY2(kit, failure);
        QVERIFY(kit->pdfDocument(QDateTime::currentDateTime(), nullptr)->width(QStringLiteral("A"), false, 10) > 0);
    }

    // Missing beside the loader, it is not taken from the working directory either, and every later
    // call fails the same way instead of loading half a library.
    void aMissingLibraryIsReportedAndNeverTakenFromTheWorkingDirectory()
    {
        QTemporaryDir folder;
        QTemporaryDir working;
        QVERIFY(QFile::copy(QStringLiteral(TESSEVO_PRINT_LIBRARY),
            working.filePath(QFileInfo(QStringLiteral(TESSEVO_PRINT_LIBRARY)).fileName())));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(working.path()));
        const ProbeEntry probe = probeIn(folder.path());
        QVERIFY(probe);
        char failure[512] = {};
        const PrintKit* kit = probe(failure, sizeof failure);
        char again[512] = {};
        const PrintKit* second = probe(again, sizeof again);
        QDir::setCurrent(before);
        QVERIFY(!kit);
        QVERIFY(!second);
        // The reason names the file it looked for, beside the loader.
        const QString expected = QDir(folder.path()).filePath(QFileInfo(QStringLiteral(TESSEVO_PRINT_LIBRARY)).fileName());
        QVERIFY2(QString::fromLocal8Bit(failure).contains(expected), failure);
        QCOMPARE(QByteArray(again), QByteArray(failure));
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
