/*
 * Checks voucherHistoryCsv, which turns history entries into CSV text: a byte order mark, a fixed
 * header, then one CRLF-ended row per entry, oldest first. Tests compare whole texts or cut out a
 * single cell. They cover time formatting, empty cells for absent values, grouping of ten-digit
 * codes, an apostrophe before text a spreadsheet could read as a formula, and quoting of cells
 * that hold commas, quotes or line breaks.
 */
#include "history/voucher_history_csv.h"

#include <QTest>

namespace {

const QString header
    = QStringLiteral("Time,Action,Code,Name,Validity (minutes),Guest limit,Profile,Controller,Site,Computer user\r\n");

// Built from local wall-clock times so the expected cells hold in any time zone.
VoucherHistoryEntry entryAt(QDate date, QTime time, QString code = QString(), std::optional<QString> name = {})
{
    VoucherHistoryEntry entry;
    entry.at = historyTimeOf(QDateTime(date, time));
    entry.code = std::move(code);
    entry.name = std::move(name);
    return entry;
}

} // namespace

class VoucherHistoryCsvTest : public QObject {
    Q_OBJECT
private slots:
    void emptyListIsMarkHeaderAndLineEnd()
    {
        const QString csv = voucherHistoryCsv({});
        // EF BB BF is the UTF-8 form of U+FEFF, so an empty list gives exactly the mark and the
        // header line with its CR LF.
        QCOMPARE(csv.toUtf8(), QByteArray("\xEF\xBB\xBF") + header.toUtf8());
    }

    void fullRowByteForByte()
    {
        // The 999 milliseconds are dropped, not rounded: 09:05:07.999 prints as 09:05:07.
        VoucherHistoryEntry entry = entryAt(QDate(2026, 4, 3), QTime(9, 5, 7, 999), "1234567890", "Lobby");
        entry.action = VoucherHistoryAction::revoked;
        // The id is set but has no column, so it must not appear in the row.
        entry.id = "v1";
        entry.minutes = 1440;
        entry.guests = 2;
        entry.profile = "Front desk";
        entry.controller = "HQ";
        entry.site = "Default";
        entry.user = QStringLiteral("Jos\u00e9");
        // é is written as the UTF-8 bytes C3 A9, and the ten-digit code is split 5-5 with a
        // hyphen.
        const QByteArray expected = QByteArray("\xEF\xBB\xBF") + header.toUtf8()
            + QByteArray("2026-04-03 09:05:07,revoked,12345-67890,Lobby,1440,2,Front desk,HQ,Default,Jos\xC3\xA9\r\n");
        QCOMPARE(voucherHistoryCsv({ entry }).toUtf8(), expected);
    }

    void missingValuesGiveEmptyCells()
    {
        const VoucherHistoryEntry entry = entryAt(QDate(2026, 1, 2), QTime(23, 0, 0));
        // Each absent value gives an empty cell and the action defaults to created: ten cells and
        // nine commas in the row.
        QCOMPARE(voucherHistoryCsv({ entry }), QChar(0xFEFF) + header + "2026-01-02 23:00:00,created,,,,,,,,\r\n");
    }

    void yearIsNotPadded()
    {
        const VoucherHistoryEntry entry = entryAt(QDate(987, 6, 5), QTime(4, 3, 2));
        // Year 987 prints as 987, not padded to four digits.
        QVERIFY(voucherHistoryCsv({ entry }).contains("\r\n987-06-05 04:03:02,created,"));
    }

    void codeCell_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("cell");
        QTest::newRow("ten digits") << "0012300456"
                                    << "00123-00456";
        // Only exactly ten ASCII digits are grouped; a letter, nine digits or eleven digits leave
        // the code as it is.
        QTest::newRow("ten with a letter") << "12345a7890"
                                           << "12345a7890";
        QTest::newRow("nine digits") << "123456789"
                                     << "123456789";
        QTest::newRow("eleven digits") << "12345678901"
                                       << "12345678901";
        // A leading + makes the code formula-like, so it gets the apostrophe and is not grouped.
        QTest::newRow("signed ten") << "+123456789"
                                    << "'+123456789";
        // Digits outside ASCII are not grouped either.
        QTest::newRow("non-ASCII digits")
            << QStringLiteral("\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669\u0660")
            << QStringLiteral("\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669\u0660");
        QTest::newRow("empty") << ""
                               << "";
    }
    void codeCell()
    {
        QFETCH(QString, code);
        QFETCH(QString, cell);
        const QString csv = voucherHistoryCsv({ entryAt(QDate(2026, 1, 1), QTime(0, 0), code) });
        // Row 1 is the first data row and cell 2 is the code. Cutting at commas works here because
        // none of these codes holds a comma.
        QCOMPARE(csv.section(QStringLiteral("\r\n"), 1, 1).section(u',', 2, 2), cell);
    }

    void nameCell_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cell");
        QTest::newRow("plain") << "Lobby"
                               << "Lobby";
        // A leading =, +, @, tab or carriage return gets an apostrophe in front.
        QTest::newRow("formula") << "=SUM(A1)"
                                 << "'=SUM(A1)";
        QTest::newRow("plus") << "+1"
                              << "'+1";
        QTest::newRow("at sign") << "@cmd"
                                 << "'@cmd";
        QTest::newRow("tab") << "\tx"
                             << "'\tx";
        // A carriage return also forces quoting, so the apostrophe ends up inside the quotes.
        QTest::newRow("carriage return, then quoted") << "\rx"
                                                      << "\"'\rx\"";
        // A leading minus gets the apostrophe, and the comma forces quoting around both.
        QTest::newRow("minus and comma") << "-1,2"
                                         << "\"'-1,2\"";
        // Inner quotes are doubled and the whole cell is quoted.
        QTest::newRow("double quote") << "say \"hi\""
                                      << "\"say \"\"hi\"\"\"";
        QTest::newRow("inner line feed") << "a\nb"
                                         << "\"a\nb\"";
        // A line feed forces quoting but, unlike a carriage return, earns no apostrophe when it
        // leads.
        QTest::newRow("leading line feed gets no apostrophe") << "\nb"
                                                              << "\"\nb\"";
        // An apostrophe that is not at the start is left alone.
        QTest::newRow("apostrophe inside only") << "it's"
                                                << "it's";
    }
    void nameCell()
    {
        QFETCH(QString, name);
        QFETCH(QString, cell);
        const QString csv = voucherHistoryCsv({ entryAt(QDate(2026, 1, 1), QTime(0, 0), "c", name) });
        // The rest of the row is fixed, so only the name cell varies between rows of data.
        QCOMPARE(csv, QChar(0xFEFF) + header + "2026-01-01 00:00:00,created,c," + cell + ",,,,,,\r\n");
    }

    void rowsOldestFirstAndInputKept()
    {
        const QList<VoucherHistoryEntry> newestFirst { entryAt(QDate(2026, 3, 1), QTime(12, 0), "c3"),
            entryAt(QDate(2026, 2, 1), QTime(12, 0), "c2"), entryAt(QDate(2026, 1, 1), QTime(12, 0), "c1") };
        const QList<VoucherHistoryEntry> copy = newestFirst;
        const QStringList rows = voucherHistoryCsv(newestFirst).split(QStringLiteral("\r\n"));
        QCOMPARE(rows.size(), 5); // header, three rows, and the empty text after the last line end
        QVERIFY(rows[1].startsWith("2026-01-01 12:00:00,created,c1,"));
        QVERIFY(rows[2].startsWith("2026-02-01 12:00:00,created,c2,"));
        QVERIFY(rows[3].startsWith("2026-03-01 12:00:00,created,c3,"));
        QVERIFY(rows[4].isEmpty());
        // The argument was newest first and must be unchanged afterwards; only the output runs
        // oldest first.
        QCOMPARE(newestFirst, copy);
    }
};

QTEST_GUILESS_MAIN(VoucherHistoryCsvTest)
#include "tst_voucher_history_csv.moc"
