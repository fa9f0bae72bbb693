#pragma once

#include "l10n/app_localizations.h"
#include "models/voucher.h"
#include "platform/share_request.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

// The vouchers as CSV for a spreadsheet: a header row of eight columns, one row per voucher in the
// given order, every row ended by CR LF. Texts follow the catalogue's language; "expired" is
// judged at `now`. A cell that a spreadsheet would read as a formula starts with an apostrophe.
QString vouchersCsv(const AppLocalizations& l10n, const QList<Voucher>& vouchers, const QDateTime& now);

// "vouchers-" + the local date of `now` + ".csv", the month and day with two digits.
QString vouchersCsvFilename(const QDateTime& now);

// The one "text/csv" file of the vouchers (UTF-8 without a byte-order mark) under the name of
// `now`, with the subject of the catalogue; no origin.
ShareRequest vouchersCsvRequest(const AppLocalizations& l10n, const QList<Voucher>& vouchers, const QDateTime& now);

// Saves the vouchers as one CSV file (UTF-8 without a byte-order mark) through the save dialog of
// the view's frame. `clock` is read once, for the name and the "expired" column alike. A cancelled
// dialog ends it silently; a failure of the dialog or the write reaches the caller.
QCoro::Task<void> exportVouchersCsv(
    QWidget* context, QList<Voucher> vouchers,
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); });
