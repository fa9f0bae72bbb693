#include "print_kit/qt_print_service.h"

#include "ui/platform/dialog_answer.h"

#include <QApplication>
#include <QBuffer>
#include <QCoroFuture>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace {

int maxRenderDpi(PrintDetail detail)
{
    return detail == PrintDetail::sheet ? 300 : 600;
}

// A long document prints for a minute: it runs on threads of its own, so the storage work queued
// on the global pool never waits behind it.
QThreadPool& printThreads()
{
    static QThreadPool pool;
    return pool;
}

void printPages(QPrinter& printer, const QByteArray& pdf, int maxDpi)
{
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        throw std::runtime_error("The document to print could not be read");
    const int dpi = std::min(printer.resolution(), maxDpi);
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("The printer could not be started");
    const double devicePerPoint = double(printer.resolution()) / 72.0;
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0 && !printer.newPage()) {
            painter.end();
            throw std::runtime_error("The printer refused a new page");
        }
        const QSizeF points = document.pagePointSize(page);
        const QSize pixels = (points * (double(dpi) / 72.0)).toSize();
        // Transparent where the page is blank: the paper gives the white.
        const QImage image = document.render(page, pixels);
        painter.drawImage(QRectF(QPointF(0, 0), points * devicePerPoint), image);
    }
    painter.end();
}

} // namespace

QCoro::Task<> printDocument(std::shared_ptr<QPrinter> printer, QByteArray pdf, PrintDetail detail)
{
    auto printed = std::make_shared<QPromise<void>>();
    printed->start();
    const QFuture<void> done = printed->future();
    printThreads().start([printed, printer, pdf, maxDpi = maxRenderDpi(detail)]() mutable {
        try {
            printPages(*printer, pdf, maxDpi);
        } catch (...) {
            printed->setException(std::current_exception());
        }
        // The printer goes with the waiting side, on its own thread.
        printer.reset();
        printed->finish();
    });
    co_await done;
}

QtPrintService::QtPrintService(QString outputFile)
    : m_outputFile(std::move(outputFile))
{
}

QCoro::Task<bool> QtPrintService::print(
    QString jobName, QPageLayout initial, bool dynamic, PrintDetail detail, Build build)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setPageLayout(initial);
    printer->setFullPage(true);
    // Before the dialog is built: Qt's own dialog takes the file name then and writes its own back
    // on accept.
    if (!m_outputFile.isEmpty())
        printer->setOutputFileName(m_outputFile);
    QByteArray bytes;
    if (!dynamic)
        bytes = co_await build(initial);
    // Not deleted on close: the printer's settings are read from it after it finished, and it goes
    // when this call does, however it ends.
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), QApplication::activeWindow());
    std::unique_ptr<QPointer<QPrintDialog>, void (*)(QPointer<QPrintDialog>*)> owner(
        &dialog, [](QPointer<QPrintDialog>* held) {
            if (*held)
                (*held)->deleteLater();
        });
    const QFuture<int> finished = openForAnswer(dialog.data());
    const int result = co_await finished;
    if (result != QDialog::Accepted || !dialog)
        co_return false;
    // The dialog wrote the chosen printer and paper into the printer when it was accepted.
    const QPageLayout chosen = printer->pageLayout();
    owner.reset();
    if (dynamic)
        bytes = co_await build(chosen);
    co_await printDocument(printer, bytes, detail);
    co_return true;
}

QCoro::Task<QStringList> QtPrintService::printers()
{
    co_return QPrinterInfo::availablePrinterNames();
}
