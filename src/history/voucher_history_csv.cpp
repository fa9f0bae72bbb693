/*
 * Turns history entries into CSV text for spreadsheets. voucherHistoryCsv sorts a copy of the
 * entries by time, gives times, codes and counts their display form through the small helpers, and
 * builds each line through row, which passes every cell through csvCell for the formula guard and
 * quoting.
 */
#include "history/voucher_history_csv.h"

#include <QStringList>

#include <algorithm>

namespace {

// A cell that a spreadsheet would read as a formula is turned into text by a leading apostrophe.
QString csvCell(QString cell)
{
    // Only the first character is checked: "-5" becomes "'-5", while "a=b" is left as it is.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!cell.isEmpty() && formulaStarts.contains(cell.front()))
        cell.prepend(u'\'');
    // Quoting runs after the guard, so "=a,b" becomes "'=a,b" wrapped in quotes; an inner quote is
    // doubled, so say "hi" becomes "say ""hi""" inside the outer quotes.
    if (cell.contains(u'"') || cell.contains(u',') || cell.contains(u'\r') || cell.contains(u'\n')) {
        cell.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        cell = u'"' + cell + u'"';
    }
    return cell;
}

QString localTimeText(HistoryTime at)
{
    // dateTimeOf has already converted to local time; the format then drops the milliseconds, so a
    // row shows whole seconds.
    const QDateTime local = dateTimeOf(at);
    // The year is not padded to four digits, unlike Qt's "yyyy".
    return QString::number(local.date().year()) + local.toString(QStringLiteral("-MM-dd HH:mm:ss"));
}

// Ten ASCII digits are shown as two groups of five; any other code as it is.
QString groupedCode(const QString& code)
{
    // "1234567890" becomes "12345-67890"; "12345" or "12345abcde" are returned unchanged.
    if (code.size() != 10)
        return code;
    for (const QChar c : code) {
        if (c < u'0' || c > u'9')
            return code;
    }
    return code.left(5) + u'-' + code.right(5);
}

QString countText(const std::optional<qint64>& count)
{
    // A missing count gives an empty cell rather than "0".
    return count ? QString::number(*count) : QString();
}

QString row(const QStringList& cells)
{
    QStringList quoted;
    quoted.reserve(cells.size());
    for (const QString& cell : cells)
        quoted << csvCell(cell);
    return quoted.join(u',') + QStringLiteral("\r\n");
}

} // namespace

QString voucherHistoryCsv(const QList<VoucherHistoryEntry>& entries)
{
    QList<VoucherHistoryEntry> sorted = entries;
    // A stable sort keeps entries with the same time in the order they were given.
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const VoucherHistoryEntry& a, const VoucherHistoryEntry& b) { return a.at < b.at; });

    // U+FEFF is the byte-order mark that spreadsheet programs look for to recognise Unicode text.
    QString text(QChar(0xFEFF));
    text += row({ QStringLiteral("Time"), QStringLiteral("Action"), QStringLiteral("Code"), QStringLiteral("Name"),
        QStringLiteral("Validity (minutes)"), QStringLiteral("Guest limit"), QStringLiteral("Profile"),
        QStringLiteral("Controller"), QStringLiteral("Site"), QStringLiteral("Computer user") });
    for (const VoucherHistoryEntry& entry : sorted) {
        text += row({ localTimeText(entry.at), voucherHistoryActionName(entry.action), groupedCode(entry.code),
            entry.name.value_or(QString()), countText(entry.minutes), countText(entry.guests),
            entry.profile.value_or(QString()), entry.controller.value_or(QString()), entry.site.value_or(QString()),
            entry.user.value_or(QString()) });
    }
    return text;
}
