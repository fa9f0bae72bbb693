#pragma once

#include "l10n/app_localizations.h"
#include "models/voucher.h"
#include "models/voucher_label_layout.h"
#include "models/voucher_label_size.h"
#include "models/voucher_sheet_format.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class PrintService;
class SaveDialog;

// The three PDF documents vouchers leave on paper in: the A4 voucher sheet, the adhesive label
// sheet and the individual labels, with their print and save entry points. Texts are taken
// from the catalogue here, on the UI thread; the document is laid out, drawn and written on a
// worker, and its bytes come back. A failure (a font file that cannot be read, a text too long
// for a QR code, the PDF library) fails the call; no partial document is returned.

// The A4 sheet: cards of nine vouchers per page, each with the QR code of `joinData` when given.
QCoro::Task<QByteArray> buildVoucherPdf(AppLocalizations l10n, QList<Voucher> vouchers,
    std::optional<QString> networkName, std::optional<QString> joinData);

// A4 sheets of adhesive labels in the grid of `sheet`, one page per sheet; an empty join data
// text prints no QR code.
QCoro::Task<QByteArray> buildVoucherSheetPdf(AppLocalizations l10n, QList<Voucher> vouchers, VoucherLabelLayout layout,
    VoucherSheetFormat sheet, QString wifiName, QString joinData);

// One page of `size` per voucher, for label printers; no vouchers give a document without pages.
QCoro::Task<QByteArray> buildVoucherLabelPdf(AppLocalizations l10n, QList<Voucher> vouchers, VoucherLabelLayout layout,
    VoucherLabelSize size, QString wifiName, QString joinData);

// Entry points: each waits for the platform's dialog. The print ones give true when printed and
// false when the dialog was cancelled; a cancelled save dialog is no failure either.
QCoro::Task<bool> printVouchers(PrintService& printer, AppLocalizations l10n, QList<Voucher> vouchers,
    std::optional<QString> networkName, std::optional<QString> joinData);
QCoro::Task<> shareVoucherPdf(SaveDialog& dialog, AppLocalizations l10n, QList<Voucher> vouchers,
    std::optional<QString> networkName, std::optional<QString> joinData);

struct VoucherSheetPrint {
    VoucherLabelLayout layout; // the default layout unless the caller gives one
    VoucherSheetFormat sheet = VoucherSheetFormat::defaultFormat();
    QString wifiName;
    QString wifiQrData;
};
QCoro::Task<bool> printVoucherSheet(
    PrintService& printer, AppLocalizations l10n, QList<Voucher> vouchers, VoucherSheetPrint options);
QCoro::Task<> shareVoucherSheetPdf(
    SaveDialog& dialog, AppLocalizations l10n, QList<Voucher> vouchers, VoucherSheetPrint options);
// Laid out anew for every page the print dialog reports, so labels follow the paper picked there.
QCoro::Task<bool> printVoucherLabels(PrintService& printer, AppLocalizations l10n, QList<Voucher> vouchers,
    VoucherLabelLayout layout, VoucherLabelSize size, QString wifiName, QString joinData);
