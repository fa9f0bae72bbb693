#pragma once

#include "state/registry.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPrinter;

// How fine a document's smallest marks are; it sets the resolution its pages are printed at.
enum class PrintDetail {
    sheet, // text and QR modules of half a millimetre and more (the A4 voucher sheet): 300 dpi
    labels, // labels, whose QR modules may be finer: up to 600 dpi
};

// The platform's printing. Its dialog is, with the save dialog, the only window outside the main
// window; it is opened without a nested event loop and awaited.
class PrintService {
public:
    // Makes the PDF bytes for the page the user chose (with dynamic layout) or for the initial one.
    using Build = std::function<QCoro::Task<QByteArray>(QPageLayout)>;

    virtual ~PrintService() = default;
    // Shows the print dialog for `jobName` starting at `initial`. Without dynamic layout the bytes
    // are built once, before the dialog opens; with it, for the page chosen in the dialog. True
    // when printed, false when the dialog was cancelled; a failed build or print fails the call.
    virtual QCoro::Task<bool> print(
        QString jobName, QPageLayout initial, bool dynamic, PrintDetail detail, Build build)
        = 0;
    // The names of the printers the system offers.
    virtual QCoro::Task<QStringList> printers() = 0;
};

// Over QPrinter, the system's print dialog and QtPdf.
class QtPrintService final : public PrintService {
public:
    // With an output file the printer starts out writing a PDF there instead of printing; the
    // dialog still decides (the suites print through the real dialog this way).
    explicit QtPrintService(QString outputFile = QString());

    QCoro::Task<bool> print(
        QString jobName, QPageLayout initial, bool dynamic, PrintDetail detail, Build build) override;
    QCoro::Task<QStringList> printers() override;

private:
    QString m_outputFile;
};

// Prints every page of the PDF at 100 % from the paper's top-left corner, never scaled to the
// printable area or to a different paper: label sheets must keep their size. The pages are
// rendered at the printer's resolution, at most the detail's, and painted on a thread of its own,
// one page at a time, so the window goes on and memory holds one page. Nothing else may use the
// printer until it ends. Fails when the bytes are no PDF or the printer cannot be drawn on.
QCoro::Task<> printDocument(std::shared_ptr<QPrinter> printer, QByteArray pdf, PrintDetail detail);

// A4 portrait with 20 mm margins: the voucher sheet and the label sheets start from it.
QPageLayout a4PrintLayout();
// Exactly the given size in millimetres, with no margins: an individual label.
QPageLayout labelPrintLayout(double widthMm, double heightMm);

extern const RegistryEntry<PrintService> printServiceProvider;
