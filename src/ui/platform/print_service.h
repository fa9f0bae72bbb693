#pragma once

#include "state/registry.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>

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

// A4 portrait with 20 mm margins: the voucher sheet and the label sheets start from it.
QPageLayout a4PrintLayout();
// Exactly the given size in millimetres, with no margins: an individual label.
QPageLayout labelPrintLayout(double widthMm, double heightMm);

extern const RegistryEntry<PrintService> printServiceProvider;
