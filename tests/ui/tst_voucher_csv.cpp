/*
 * Tests the voucher CSV export: the header line, how each cell is guarded against spreadsheet
 * formulas and then quoted, the number, time and expiry columns, row order, the dated file name,
 * the share request that carries the bytes, saving through the dialog, and a read-back by Python's
 * csv module. Each helper voucher sets only id, code and name. body() cuts off the fixed header,
 * so each case compares just the rows that follow it. All cases export at the fixed moment kNow,
 * which drives both the expiry column and the date in the file name.
 */
#include "l10n/locale_lookup.h"
#include "support/expect_failure.h"
#include "support/run_task.h"
#include "support/ui/ui_fixture.h"
#include "ui/voucher_csv/voucher_csv.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;

namespace {

// English localizations make labels such as "1 day", "90 min" and "Guest vouchers" predictable in
// the expected strings.
AppLocalizations english()
{
    return lookupAppLocalizations(AppLocale(QStringLiteral("en")));
}

// The export moment has 250 ms in it, so the expiry cases can place a voucher exactly at it or 1
// ms after it; its date gives the file name vouchers-2025-03-07.csv.
const QDateTime kNow(QDate(2025, 3, 7), QTime(14, 5, 9, 250), Qt::LocalTime);

// Eight columns ending in CRLF; every data row also ends in CRLF, as the expected rows show.
const QString kHeader
    = QStringLiteral("code,name,validity,validity_minutes,guest_limit,guests_used,created_at,expired\r\n");

// Only id, code and name are set; every other field keeps its default, which the tests expect to
// export as empty cells and expired "no".
Voucher voucher(const QString& code, std::optional<QString> name = std::nullopt)
{
    Voucher v;
    v.id = QStringLiteral("id-") + code;
    v.code = code;
    v.name = std::move(name);
    return v;
}

// The rows after the header, as written.
QString body(const QList<Voucher>& vouchers)
{
    const QString csv = vouchersCsv(english(), vouchers, kNow);
    // A missing header returns a marked copy of the whole output, so the failing QCOMPARE shows
    // what was written instead of a wrongly cut string.
    if (!csv.startsWith(kHeader))
        return QStringLiteral("<no header>") + csv;
    return csv.mid(kHeader.size());
}

} // namespace

// Needed so Voucher can be a QTest data column and go through QFETCH.
Q_DECLARE_METATYPE(Voucher)

class VoucherCsvTest : public QObject {
    Q_OBJECT
private slots:
    void anEmptyListIsTheHeaderRowAlone() { QCOMPARE(vouchersCsv(english(), {}, kNow), kHeader); }

    void eachCellIsGuardedThenQuoted_data()
    {
        QTest::addColumn<Voucher>("voucher");
        QTest::addColumn<QString>("row");
        // After code and name come five empty cells (validity, minutes, guest limit, guests used,
        // created) and then expired "no", so each case only varies its first two cells.
        const QString tail = QStringLiteral(",,,,,,no\r\n");
        // A ten-character code is shown as two groups of five joined by a dash.
        QTest::newRow("plain") << voucher("1234567890", "Lobby") << "12345-67890,Lobby" + tail;
        // Embedded quotes are doubled, and the cell is wrapped in quotes because it holds a quote
        // and a comma.
        QTest::newRow("quote and comma") << voucher("12345678", "Say \"hi\", guest")
                                         << "12345678,\"Say \"\"hi\"\", guest\"" + tail;
        QTest::newRow("line break kept") << voucher("12345678", "two\nlines") << "12345678,\"two\nlines\"" + tail;
        // A leading =, +, - or @ gets an apostrophe in front so a spreadsheet reads the cell as
        // text.
        QTest::newRow("formula =") << voucher("12345678", "=SUM(A1)") << "12345678,'=SUM(A1)" + tail;
        QTest::newRow("formula +") << voucher("12345678", "+1") << "12345678,'+1" + tail;
        QTest::newRow("formula -") << voucher("12345678", "-1") << "12345678,'-1" + tail;
        QTest::newRow("formula @") << voucher("12345678", "@x") << "12345678,'@x" + tail;
        // The guard is added first and the quoting second, so the apostrophe ends up inside the
        // quotes.
        QTest::newRow("guard inside the quotes") << voucher("12345678", "=1,2") << "12345678,\"'=1,2\"" + tail;
        // A leading tab is guarded too, but a tab alone does not force quotes; the code cell gets
        // the same guard as the name.
        QTest::newRow("guarded code, tab") << voucher("\tx") << "'\tx," + tail;
        // A leading carriage return is both guarded and quoted.
        QTest::newRow("carriage return: guarded and quoted") << voucher("\rx") << "\"'\rx\"," + tail;
        // Only the first character is checked, so a dash in the middle is left alone.
        QTest::newRow("a dash inside is no formula") << voucher("12345678", "a-b") << "12345678,a-b" + tail;
        // The name "Voucher" comes out as an empty cell, the same as a blank name.
        QTest::newRow("name Voucher") << voucher("12345678", "Voucher") << "12345678," + tail;
        QTest::newRow("blank name") << voucher("12345678", "   ") << "12345678," + tail;
        QTest::newRow("name trimmed") << voucher("12345678", "  Bar ") << "12345678,Bar" + tail;
        // The dash depends on length: ten characters get it, eight do not.
        QTest::newRow("ten characters get the dash") << voucher("ABCDE12345") << "ABCDE-12345," + tail;
        QTest::newRow("eight characters stay") << voucher("ABCD1234") << "ABCD1234," + tail;
    }
    void eachCellIsGuardedThenQuoted()
    {
        QFETCH(Voucher, voucher);
        QFETCH(QString, row);
        QCOMPARE(body({ voucher }), row);
    }

    void numbersTimesAndExpiry_data()
    {
        QTest::addColumn<Voucher>("voucher");
        QTest::addColumn<QString>("row");
        Voucher day = voucher("12345678");
        // 1440 minutes gives the label "1 day" and the raw 1440; a guest count of 0 is written as
        // 0, not left empty.
        day.timeLimitMinutes = 1440;
        day.authorizedGuestLimit = 3;
        day.authorizedGuestCount = 0;
        QTest::newRow("a day, guests") << day << "12345678,,1 day,1440,3,0,,no\r\n";
        Voucher zero = voucher("12345678");
        zero.timeLimitMinutes = 0;
        // A limit of 0 leaves the validity label empty but still writes 0 in the minutes column,
        // so zero differs from an unset limit.
        QTest::newRow("limit 0") << zero << "12345678,,,0,,,,no\r\n";
        Voucher created = voucher("12345678");
        // Creation time is written in local time with milliseconds, zero-padded: 7 ms becomes
        // .007.
        created.createdAt = QDateTime(QDate(2025, 3, 7), QTime(9, 5, 1, 7), Qt::LocalTime);
        QTest::newRow("created, milliseconds") << created << "12345678,,,,,,2025-03-07T09:05:01.007,no\r\n";
        Voucher createdUtc = voucher("12345678");
        // A UTC value is turned back into local time for the cell, and a time without milliseconds
        // still ends in .000.
        createdUtc.createdAt = QDateTime(QDate(2025, 3, 7), QTime(9, 5, 1), Qt::LocalTime).toUTC();
        QTest::newRow("created, shown in local time") << createdUtc << "12345678,,,,,,2025-03-07T09:05:01.000,no\r\n";
        Voucher expiresNow = voucher("12345678");
        // Expiry equal to the export moment counts as expired.
        expiresNow.expiresAt = kNow;
        QTest::newRow("expires at the moment of export") << expiresNow << "12345678,,,,,,,yes\r\n";
        Voucher expiresLater = voucher("12345678");
        // Expiry 1 ms after the export moment does not.
        expiresLater.expiresAt = kNow.addMSecs(1);
        QTest::newRow("expires a moment later") << expiresLater << "12345678,,,,,,,no\r\n";
        Voucher flagged = voucher("12345678");
        // The expired flag alone is enough for "yes", even with no expiry time.
        flagged.expired = true;
        QTest::newRow("flag alone") << flagged << "12345678,,,,,,,yes\r\n";
    }
    void numbersTimesAndExpiry()
    {
        QFETCH(Voucher, voucher);
        QFETCH(QString, row);
        QCOMPARE(body({ voucher }), row);
    }

    void rowsFollowTheGivenOrder()
    {
        // Rows keep the given order; they are not sorted by code.
        QCOMPARE(body({ voucher("22222222"), voucher("11111111") }),
            QStringLiteral("22222222,,,,,,,no\r\n11111111,,,,,,,no\r\n"));
    }

    void theFileNameHasTheLocalDate_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("name");
        // The month and day are padded to two digits, but the year 987 is not padded to four.
        QTest::newRow("padded month and day") << kNow << "vouchers-2025-03-07.csv";
        QTest::newRow("two-digit month and day")
            << QDateTime(QDate(2026, 11, 12), QTime(23, 59), Qt::LocalTime) << "vouchers-2026-11-12.csv";
        QTest::newRow("unpadded year") << QDateTime(QDate(987, 1, 2), QTime(0, 0), Qt::LocalTime)
                                       << "vouchers-987-01-02.csv";
    }
    void theFileNameHasTheLocalDate()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, name);
        QCOMPARE(vouchersCsvFilename(now), name);
    }

    void theRequestHoldsOneCsvFile()
    {
        // The non-ASCII name checks that the request carries UTF-8 bytes.
        const ShareRequest request = vouchersCsvRequest(english(), { voucher("1234567890", "Café") }, kNow);
        QCOMPARE(request.files.size(), 1);
        QCOMPARE(request.files[0].mimeType, "text/csv");
        // The file travels as bytes in memory with no path on disk.
        QVERIFY(request.files[0].path.isEmpty());
        QCOMPARE(request.files[0].bytes, vouchersCsv(english(), { voucher("1234567890", "Café") }, kNow).toUtf8());
        // No UTF-8 byte order mark is put in front of the header.
        QVERIFY(!request.files[0].bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(request.fileNames, QStringList { "vouchers-2025-03-07.csv" });
        QCOMPARE(request.subject, "Guest vouchers");
    }

    void exportingSavesThroughTheDialogWithOneReadOfTheClock()
    {
        UiFixture f;
        QVERIFY(f.show());
        QTemporaryDir dir;
        // The fake dialog's one answer picks a path in a temporary directory.
        f.saveDialog->answers = { FakeSaveDialog::path(dir.filePath("chosen.csv")) };
        Voucher expiring = voucher("1234567890");
        // The voucher expires exactly at kNow, so the "yes" in the file shows the expiry check
        // used the value the clock returned.
        expiring.expiresAt = kNow;
        int reads = 0;
        // The clock callable counts its calls; one read means the file name and the expiry column
        // see the same moment.
        runTask(exportVouchersCsv(f.frame()->content(), { expiring }, [&] {
            ++reads;
            return kNow;
        }));
        QCOMPARE(reads, 1);
        QCOMPARE(f.saveDialog->suggestedNames, QStringList { "vouchers-2025-03-07.csv" });
        QFile file(dir.filePath("chosen.csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), (kHeader + "12345-67890,,,,,,,yes\r\n").toUtf8());

        // A failing dialog makes the export fail.
        f.saveDialog->answers = { FakeSaveDialog::fail() };
        // No clock is passed here; a failing dialog answer must surface as std::runtime_error from
        // the task.
        expectFailure<std::runtime_error>(exportVouchersCsv(f.frame()->content(), { expiring }));
    }

    void anIndependentCsvReaderReadsBackEveryCell()
    {
        // A fixed interpreter path; the test is skipped when it is missing.
        const QString python = QStringLiteral("/usr/bin/python3");
        if (!QFile::exists(python))
            QSKIP("python3 is not installed");
        // The cases cover a quote with a comma, a CRLF inside a name, a formula that holds quotes,
        // a code that starts with a dash and a non-ASCII name.
        QList<Voucher> vouchers = { voucher("1234567890", "Say \"hi\", guest"), voucher("12345678", "two\r\nlines"),
            voucher("12345678", "=HYPERLINK(\"x\")"), voucher("-5", "Ελληνικά ✓") };
        vouchers[0].timeLimitMinutes = 90;
        vouchers[1].expired = true;
        QTemporaryDir dir;
        const QString path = dir.filePath("vouchers.csv");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(vouchersCsvRequest(english(), vouchers, kNow).files[0].bytes);
        out.close();

        QProcess reader;
        // newline='' keeps the CRLF inside the quoted name as cell text instead of ending a row;
        // the rows are printed as JSON for parsing here.
        reader.start(python,
            { "-c",
                "import csv, json, sys\n"
                "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                "    print(json.dumps(list(csv.reader(f))))\n",
                path });
        QVERIFY(reader.waitForFinished(20000));
        QCOMPARE(reader.exitCode(), 0);
        const QJsonArray rows = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
        // The header plus four vouchers: the embedded line break does not split a row.
        QCOMPARE(rows.size(), 5);
        const auto cells = [&](int row) {
            QStringList list;
            for (const auto& value : rows.at(row).toArray())
                list.append(value.toString());
            return list;
        };
        QCOMPARE(cells(0).size(), 8);
        // 90 minutes gives the label "90 min" next to the raw 90.
        QCOMPARE(cells(1), (QStringList { "12345-67890", "Say \"hi\", guest", "90 min", "90", "", "", "", "no" }));
        QCOMPARE(cells(2), (QStringList { "12345678", "two\r\nlines", "", "", "", "", "", "yes" }));
        // The guard apostrophe is part of the cell value a reader gets back, and the inner quotes
        // come back undoubled.
        QCOMPARE(cells(3), (QStringList { "12345678", "'=HYPERLINK(\"x\")", "", "", "", "", "", "no" }));
        // The code "-5" is guarded because it starts with a dash, and gets no grouping dash
        // because it is not ten characters.
        QCOMPARE(cells(4), (QStringList { "'-5", "Ελληνικά ✓", "", "", "", "", "", "no" }));
    }
};

QTEST_MAIN(VoucherCsvTest)
#include "tst_voucher_csv.moc"
