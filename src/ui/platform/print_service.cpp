#include "ui/platform/print_service.h"

#include <QApplication>
#include <QBuffer>
#include <QCoro/QCoroSignal>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int kMaxRenderDpi = 600;

} // namespace

QPageLayout a4PrintLayout()
{
    return QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
}

QPageLayout labelPrintLayout(double widthMm, double heightMm)
{
    // Matched exactly: a fuzzy match could turn a label into the nearest standard paper.
    const QPageSize size(QSizeF(widthMm, heightMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void printDocument(QPrinter& printer, const QByteArray& pdf)
{
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        throw std::runtime_error("The document to print could not be read");
    const int dpi = std::min(printer.resolution(), kMaxRenderDpi);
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

QCoro::Task<bool> QtPrintService::print(QString jobName, QPageLayout initial, bool dynamic, Build build)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setPageLayout(initial);
    printer->setFullPage(true);
    QByteArray bytes;
    if (!dynamic)
        bytes = co_await build(initial);
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (result != QDialog::Accepted)
        co_return false;
    if (dynamic)
        bytes = co_await build(printer->pageLayout());
    printDocument(*printer, bytes);
    co_return true;
}

QCoro::Task<QStringList> QtPrintService::printers()
{
    co_return QPrinterInfo::availablePrinterNames();
}

const RegistryEntry<PrintService> printServiceProvider("printServiceProvider",
    [](Registry&) -> std::shared_ptr<PrintService> { return std::make_shared<QtPrintService>(); });
