#pragma once

#include "ui/platform/print_service.h"

#include <memory>

class QPrinter;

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
