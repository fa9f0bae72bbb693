/*
 * Checks VoucherHistoryEntry's JSON form and the history time text helpers. Times are held in
 * microseconds and written as UTC ISO text, with three fraction digits, or six when microseconds
 * are present. Parsing accepts several ISO spellings and offsets, and is checked to invert
 * writing. fromJson is checked to read back what toJson writes and to reject objects that lack a
 * member every accepted row carries or whose members have the wrong JSON type.
 */
#include "history/voucher_history_entry.h"

#include <QTest>
#include <QTimeZone>

using namespace std::chrono_literals;

namespace {

HistoryTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    // Builds the time from a UTC wall time, so the expected texts hold whatever time zone the
    // machine is in.
    return historyTimeOf(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc()));
}

} // namespace

class VoucherHistoryEntryTest : public QObject {
    Q_OBJECT
private slots:
    void toJsonWritesEveryMemberInOrder()
    {
        VoucherHistoryEntry entry;
        entry.at = utc(2026, 4, 3, 9, 5, 7);
        entry.action = VoucherHistoryAction::revoked;
        entry.id = "v1";
        entry.code = "1234567890";
        entry.minutes = 60;
        entry.user = "alice";
        // Members come out in a fixed order, with every absent optional written as null.
        QCOMPARE(json::dump(entry.toJson()),
            QStringLiteral(R"({"at":"2026-04-03T09:05:07.000Z","action":"revoked","id":"v1","code":"1234567890",)"
                           R"("name":null,"minutes":60,"guests":null,"profile":null,"controller":null,"site":null,)"
                           R"("user":"alice"})"));
    }

    void timeText_data()
    {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("text");
        // count() gives microseconds since the epoch, the unit HistoryTime is rebuilt from in
        // timeText.
        const qint64 base = utc(2026, 1, 2, 3, 4, 5).time_since_epoch().count();
        QTest::newRow("whole second") << base << "2026-01-02T03:04:05.000Z";
        // 120000 µs is a whole 120 ms, so three digits suffice; adding 34 µs needs all six.
        QTest::newRow("milliseconds") << base + 120000 << "2026-01-02T03:04:05.120Z";
        QTest::newRow("microseconds") << base + 120034 << "2026-01-02T03:04:05.120034Z";
        QTest::newRow("one microsecond") << base + 1 << "2026-01-02T03:04:05.000001Z";
    }
    void timeText()
    {
        QFETCH(qint64, micros);
        QFETCH(QString, text);
        const HistoryTime time { std::chrono::microseconds(micros) };
        QCOMPARE(historyTimeText(time), text);
        // Writing and then parsing each text must give back the same microsecond.
        QCOMPARE(parseHistoryTime(text), std::optional<HistoryTime>(time));
    }

    // Digits past the microseconds are cut, and an offset's digits are never read as a fraction.
    void fractionsAndOffsets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("micros"); // after 03:04:05 UTC
        // The seven digits 1234567 become 123456 µs: the seventh digit is cut, not rounded up to
        // 123457.
        QTest::newRow("seven digits") << "2026-01-02T03:04:05.1234567Z" << qint64(123456);
        // 04:04:05 at +01:00 is 03:04:05 UTC, and the four digits 1204 mean 120400 µs.
        QTest::newRow("four digits, an offset") << "2026-01-02T04:04:05.1204+01:00" << qint64(120400);
        // A comma as the decimal sign and a space in place of T are both accepted.
        QTest::newRow("comma and space") << "2026-01-02 03:04:05,000034Z" << qint64(34);
        // 02:04:05 at -01:00 is 03:04:05 UTC, and the single digit 5 means half a second.
        QTest::newRow("one digit, an offset") << "2026-01-02T02:04:05.5-01:00" << qint64(500000);
        // An offset written without a colon is read too.
        QTest::newRow("no fraction, an offset") << "2026-01-02T04:04:05+0100" << qint64(0);
        QTest::newRow("surrounding spaces") << " 2026-01-02T03:04:05.000007Z " << qint64(7);
    }
    void fractionsAndOffsets()
    {
        QFETCH(QString, text);
        QFETCH(qint64, micros);
        const HistoryTime expected = utc(2026, 1, 2, 3, 4, 5) + std::chrono::microseconds(micros);
        QCOMPARE(parseHistoryTime(text), std::optional(expected));
    }

    void zonesAreRead()
    {
        // Half a second at +01:00 equals 03:04:05.500 UTC.
        QCOMPARE(parseHistoryTime("2026-01-02T04:04:05.5+01:00"), std::optional(utc(2026, 1, 2, 3, 4, 5, 500)));
        const QDateTime local(QDate(2026, 1, 2), QTime(3, 4, 5));
        // Text with no zone is read as local time, so it is compared with historyTimeOf of a local
        // QDateTime.
        QCOMPARE(parseHistoryTime("2026-01-02T03:04:05"), std::optional(historyTimeOf(local)));
    }

    void fromJsonReadsWhatToJsonWrote()
    {
        VoucherHistoryEntry entry;
        // 250 µs past the second forces the six-digit fraction through the round trip.
        entry.at = utc(2026, 4, 3, 9, 5, 7) + 250us;
        entry.id = "v";
        entry.code = "c";
        entry.name = QStringLiteral("Caf\u00e9");
        entry.profile = "p";
        entry.controller = "k";
        entry.site = "s";
        entry.user = "u";
        entry.minutes = 1;
        // Zero guests must come back as zero, not as absent.
        entry.guests = 0;
        QCOMPARE(VoucherHistoryEntry::fromJson(entry.toJson()), std::optional(entry));
    }

    void fromJson_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QVariant>("minutes"); // invalid: none
        // Every accepted row carries this time and action; the rows without either member are
        // rejected.
        const QString at = R"("at":"2026-01-01T00:00:00Z","action":"created")";
        // An absent code reads as an empty string, and absent minutes stay absent.
        QTest::newRow("minimal") << "{" + at + "}" << true << "" << QVariant();
        QTest::newRow("null id and code") << "{" + at + R"(,"id":null,"code":null})" << true << "" << QVariant();
        // Fractional minutes are truncated toward zero: 59.9 gives 59 and -1.5 gives -1.
        QTest::newRow("fraction truncated")
            << "{" + at + R"(,"code":"x","minutes":59.9})" << true << "x" << QVariant(qint64(59));
        QTest::newRow("negative fraction") << "{" + at + R"(,"minutes":-1.5})" << true << "" << QVariant(qint64(-1));
        // Wrong JSON types are rejected, not converted, for the code, the name and the minutes.
        QTest::newRow("numeric code") << "{" + at + R"(,"code":12})" << false << "" << QVariant();
        QTest::newRow("numeric name") << "{" + at + R"(,"name":1})" << false << "" << QVariant();
        QTest::newRow("minutes as text") << "{" + at + R"(,"minutes":"60"})" << false << "" << QVariant();
        // 1e300 cannot be held as qint64 minutes, so the whole entry is rejected.
        QTest::newRow("minutes too large") << "{" + at + R"(,"minutes":1e300})" << false << "" << QVariant();
        QTest::newRow("unknown action") << R"({"at":"2026-01-01T00:00:00Z","action":"observed"})" << false << ""
                                        << QVariant();
        QTest::newRow("no action") << R"({"at":"2026-01-01T00:00:00Z"})" << false << "" << QVariant();
        QTest::newRow("time not ISO") << R"({"at":"yesterday","action":"created"})" << false << "" << QVariant();
        // A numeric timestamp is refused; only text is read as a time.
        QTest::newRow("time as number") << R"({"at":1767225600000,"action":"created"})" << false << "" << QVariant();
        QTest::newRow("not an object") << "[1]" << false << "" << QVariant();
    }
    void fromJson()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QString, code);
        QFETCH(QVariant, minutes);
        // Every row's text is valid JSON, so the parse result is dereferenced without a check.
        const auto entry = VoucherHistoryEntry::fromJson(*json::parse(text));
        QCOMPARE(entry.has_value(), accepted);
        if (!entry)
            return;
        QCOMPARE(entry->code, code);
        // An invalid QVariant in the row means the minutes must be absent.
        QCOMPARE(entry->minutes, minutes.isValid() ? std::optional(minutes.toLongLong()) : std::nullopt);
    }
};

QTEST_GUILESS_MAIN(VoucherHistoryEntryTest)
#include "tst_voucher_history_entry.moc"
