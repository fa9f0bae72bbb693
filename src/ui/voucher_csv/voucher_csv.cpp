/*
 * Turns a list of vouchers into CSV text and hands it on for saving. vouchersCsv builds the text
 * row by row through appendRow, which escapes every cell through cell. vouchersCsvRequest wraps
 * the UTF-8 bytes with a file name built from the local date and with the catalogue's subject.
 * exportVouchersCsv reads the clock once, adds the view's on-screen rectangle and awaits the
 * export through the save dialog.
 */
#include "ui/voucher_csv/voucher_csv.h"

#include "l10n/voucher_labels.h"
#include "platform/file_export.h"
#include "ui/platform/qt_save_dialog.h"
#include "ui/share/share_context.h"
#include "ui/widgets/ui_context.h"

#include <QStringList>

namespace {

// An absent count or limit becomes an empty cell rather than 0, so a spreadsheet can tell "none"
// from zero.
QString number(const std::optional<qint64>& value)
{
    return value ? QString::number(*value) : QString();
}

// The created time in local time with milliseconds. The record keeps no finer time, so the
// microsecond digits that the format adds when they are not zero never arise.
QString createdAt(const std::optional<QDateTime>& time)
{
    return time ? time->toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")) : QString();
}

// A leading formula character is neutralised first, so a cell that then needs quotes carries the
// apostrophe inside them.
QString cell(QString text)
{
    // Tab and CR count as formula starts along with =, +, - and @. For example "-5" is written as
    // '-5, and "=A1,B1" becomes '=A1,B1 and is then quoted because of its comma.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        text.prepend(QLatin1Char('\''));
    // Quotes are needed only for a double quote, comma, CR or LF; inner quotes are doubled, so a"b
    // is written as "a""b".
    if (text.contains(QLatin1Char('"')) || text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('\r'))
        || text.contains(QLatin1Char('\n'))) {
        text.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

// Cells are joined by commas with no trailing comma. An empty list still yields a lone CR LF.
void appendRow(QString& csv, const QStringList& cells)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            csv += QLatin1Char(',');
        csv += cell(cells.at(i));
    }
    csv += QLatin1String("\r\n");
}

} // namespace

QString vouchersCsv(const AppLocalizations& l10n, const QList<Voucher>& vouchers, const QDateTime& now)
{
    QString csv;
    // The header names are fixed keys, not catalogue texts, so the column names stay the same in
    // every language; of the cells, only the validity label is translated.
    appendRow(csv,
        { QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("validity"),
            QStringLiteral("validity_minutes"), QStringLiteral("guest_limit"), QStringLiteral("guests_used"),
            QStringLiteral("created_at"), QStringLiteral("expired") });
    for (const Voucher& voucher : vouchers) {
        // Each row's eight cells follow the header's order. A missing name or validity becomes an
        // empty cell, and every row judges "expired" against the same `now`.
        appendRow(csv,
            { voucher.formattedCode(), voucher.displayName().value_or(QString()),
                VoucherLabels::durationLabel(voucher, l10n).value_or(QString()), number(voucher.timeLimitMinutes),
                number(voucher.authorizedGuestLimit), number(voucher.authorizedGuestCount),
                createdAt(voucher.createdAt), voucher.isExpired(now) ? QStringLiteral("yes") : QStringLiteral("no") });
    }
    return csv;
}

QString vouchersCsvFilename(const QDateTime& now)
{
    // The date is taken in local time; a month of 3 and a day of 5 are padded to 03 and 05.
    const QDate date = now.toLocalTime().date();
    return QStringLiteral("vouchers-%1-%2-%3.csv")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

ShareRequest vouchersCsvRequest(const AppLocalizations& l10n, const QList<Voucher>& vouchers, const QDateTime& now)
{
    ShareRequest request;
    request.files.append(
        ShareFile { vouchersCsv(l10n, vouchers, now).toUtf8(), QStringLiteral("text/csv"), QString() });
    request.fileNames = QStringList { vouchersCsvFilename(now) };
    request.subject = l10n.csvSubject();
    return request;
}

QCoro::Task<void> exportVouchersCsv(QWidget* context, QList<Voucher> vouchers, std::function<QDateTime()> clock)
{
    UiContext& ui = shareContextOf(context);
    // The save dialog comes from the registry of the UI context found for this widget. The request
    // gets the view's rectangle on screen as its origin, which vouchersCsvRequest leaves unset.
    const std::shared_ptr<SaveDialog> dialog = ui.registry().read(saveDialogProvider);
    ShareRequest request = vouchersCsvRequest(ui.l10n(), vouchers, clock());
    request.origin = viewRectOnScreen(context);
    co_await exportFile(*dialog, std::move(request));
}
