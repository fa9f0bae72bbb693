/*
 * Tests the low-level readers shared by the models: integer coercion from JSON numbers and texts,
 * key lookup over several candidate names, the true-only flag, ISO 8601 reading and writing,
 * base64url coding, and the two JSON parsers. Each date-time row is checked twice. It goes once
 * through json::parseDateTime and once through iso8601::commonFormMillis, a quicker reader that
 * takes only some forms and must give the same instant whenever it takes one. The parser rows
 * record the one-based byte at which a document is refused, including a nesting limit of 64
 * levels, and check that the error text does not quote the input.
 */
#include "models/base64url.h"
#include "models/iso8601.h"
#include "models/json_read.h"

#include <QTest>
#include <QTimeZone>

class JsonReadTest : public QObject {
    Q_OBJECT
private slots:
    void integerValue_data()
    {
        QTest::addColumn<QString>("jsonText");
        QTest::addColumn<bool>("present");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << "60" << true << qint64(60);
        QTest::newRow("negative") << "-5" << true << qint64(-5);
        // A text holding a whole number is accepted after trimming spaces and an optional sign, so
        // " +42 " gives 42.
        QTest::newRow("text") << "\"90\"" << true << qint64(90);
        QTest::newRow("text with spaces and sign") << "\" +42 \"" << true << qint64(42);
        // A JSON number written with a fraction or exponent is refused even when its value is
        // whole, so 60.0 and 6e1 give nothing.
        QTest::newRow("fraction") << "60.0" << false << qint64(0);
        QTest::newRow("exponent") << "6e1" << false << qint64(0);
        QTest::newRow("text fraction") << "\"60.5\"" << false << qint64(0);
        QTest::newRow("text word") << "\"sixty\"" << false << qint64(0);
        QTest::newRow("empty text") << "\"\"" << false << qint64(0);
        QTest::newRow("sign only") << "\"-\"" << false << qint64(0);
        QTest::newRow("bool") << "true" << false << qint64(0);
        // Values outside qint64 are refused rather than wrapped: 2^64−1 as a number and 2^63 as a
        // text both fail, while −2^63 as a text is the smallest value accepted.
        QTest::newRow("above int64") << "18446744073709551615" << false << qint64(0);
        QTest::newRow("text above int64") << "\"9223372036854775808\"" << false << qint64(0);
        QTest::newRow("int64 min text") << "\"-9223372036854775808\"" << true << std::numeric_limits<qint64>::min();
    }
    void integerValue()
    {
        QFETCH(QString, jsonText);
        QFETCH(bool, present);
        QFETCH(qint64, expected);
        // Every row here is valid JSON, so the optional returned by parse always holds a value.
        const auto value = json::integerValue(*json::parse(jsonText));
        QCOMPARE(value.has_value(), present);
        if (present)
            QCOMPARE(*value, expected);
    }

    void candidateKeys()
    {
        const Json object = Json::parse(R"({"a":null,"b":"","c":"x","n":7})");
        // null counts as absent, a present empty text stops the search
        QCOMPARE(json::textOf(object, { "a", "b", "c" }), std::optional<QString>(QString()));
        QCOMPARE(json::textOf(object, { "missing", "c" }), std::optional<QString>(QStringLiteral("x")));
        // A number under a candidate key is turned into its text form, so 7 becomes "7".
        QCOMPARE(json::textOf(object, { "n" }), std::optional<QString>(QStringLiteral("7")));
        // When every candidate is null or missing there is no value, and a non-object input also
        // gives no value.
        QVERIFY(!json::textOf(object, { "a", "missing" }).has_value());
        QVERIFY(!json::textOf(Json::array(), { "a" }).has_value());
    }

    void flagOnlyJsonTrue()
    {
        const Json object = Json::parse(R"({"t":true,"s":"true","one":1,"f":false})");
        // Only JSON true counts; the text "true", the number 1, false and a missing key all read
        // as false.
        QVERIFY(json::flagOf(object, "t"));
        QVERIFY(!json::flagOf(object, "s"));
        QVERIFY(!json::flagOf(object, "one"));
        QVERIFY(!json::flagOf(object, "f"));
        QVERIFY(!json::flagOf(object, "missing"));
    }

    void dateTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("utcMillis");
        // Whether the hand-written reader of the controllers' form takes the text; the others go
        // through Qt's general reader and must come out the same.
        QTest::addColumn<bool>("common");
        // Turns a UTC date and time into epoch milliseconds, so expected values are computed
        // rather than written out by hand.
        const auto utc
            = [](QDate date, QTime time) { return QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch(); };
        const qint64 ten = utc(QDate(2026, 3, 4), QTime(10, 0));
        // This row pins the literal epoch value for 10:00 UTC on that date; the other rows reuse
        // ten, which must equal it.
        QTest::newRow("zulu") << "2026-03-04T10:00:00Z" << true << qint64(1772618400000) << true;
        // Offsets are subtracted to reach UTC: 12:00 at +02:00, 12:30 at +0230 and 07:00 at −03
        // all give 10:00 UTC.
        QTest::newRow("offset") << "2026-03-04T12:00:00+02:00" << true << ten << true;
        QTest::newRow("offset without colon") << "2026-03-04T12:30:00+0230" << true << ten << true;
        QTest::newRow("offset in hours") << "2026-03-04T07:00:00-03" << true << ten << true;
        QTest::newRow("millis") << "2026-03-04T10:00:00.250Z" << true << ten + 250 << true;
        // Digits beyond milliseconds are cut off, not rounded, so .250999 gives 250 ms.
        QTest::newRow("micros") << "2026-03-04T10:00:00.250999Z" << true << ten + 250 << true;
        QTest::newRow("one fraction digit") << "2026-03-04T10:00:00.2Z" << true << ten + 200 << true;
        // A comma works as the decimal mark: 10:00:00,25 at −01:00 is 11:00:00.250 UTC, which is
        // ten plus 3,600,250 ms.
        QTest::newRow("comma fraction") << "2026-03-04T10:00:00,25-01:00" << true << ten + 3600250 << true;
        QTest::newRow("lower case") << "2026-03-04t10:00:00.250z" << true << ten + 250 << true;
        QTest::newRow("space") << "2026-03-04 10:00:00Z" << true << ten << true;
        QTest::newRow("blanks around") << " 2026-03-04T10:00:00Z\n" << true << ten << true;
        QTest::newRow("leap day") << "2028-02-29T23:59:59.999Z" << true
                                  << utc(QDate(2028, 2, 29), QTime(23, 59, 59, 999)) << true;
        // Only the general reader takes these two rows; 24:00 rolls over to midnight of the next
        // day, and a time without seconds means 00 seconds.
        QTest::newRow("end of day") << "2026-03-04T24:00:00Z" << true << utc(QDate(2026, 3, 5), QTime(0, 0)) << false;
        QTest::newRow("minutes only") << "2026-03-04T10:00Z" << true << ten << false;
        // Both readers refuse 29 February in a non-leap year, month 13, second 60 and an offset of
        // 24 hours.
        QTest::newRow("no leap day") << "2026-02-29T10:00:00Z" << false << qint64(0) << false;
        QTest::newRow("month 13") << "2026-13-04T10:00:00Z" << false << qint64(0) << false;
        QTest::newRow("second 60") << "2026-03-04T10:00:60Z" << false << qint64(0) << false;
        QTest::newRow("offset of 24 hours") << "2026-03-04T10:00:00+24:00" << false << qint64(0) << false;
        QTest::newRow("fraction without digits") << "2026-03-04T10:00:00.Z" << false << qint64(0) << false;
        // Any text after the zone makes the whole value invalid.
        QTest::newRow("trailing text") << "2026-03-04T10:00:00Z later" << false << qint64(0) << false;
        QTest::newRow("not iso") << "04/03/2026 10:00" << false << qint64(0) << false;
        QTest::newRow("garbage") << "soon" << false << qint64(0) << false;
    }
    void dateTimes()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, utcMillis);
        QFETCH(bool, common);
        const auto parsed = json::parseDateTime(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid) {
            QCOMPARE(parsed->toMSecsSinceEpoch(), utcMillis);
            // Whatever zone the text carries, the result is converted to local time, so only the
            // instant is compared.
            QCOMPARE(parsed->timeSpec(), Qt::LocalTime);
        }
        // The quick reader is handed the text already trimmed, while parseDateTime trims by
        // itself, as the "blanks around" row shows.
        const auto quick = iso8601::commonFormMillis(QStringView(text).trimmed());
        QCOMPARE(quick.has_value(), common);
        if (quick)
            QCOMPARE(*quick, utcMillis);
    }

    void dateTimeWithoutZoneIsLocal()
    {
        // A text with no zone is taken as local clock time, so the hours stay at 10:00 in any
        // zone.
        const auto parsed = json::parseDateTime(QStringLiteral("2026-03-04T10:00:00"));
        QVERIFY(parsed);
        QCOMPARE(parsed->time(), QTime(10, 0));
    }

    void isoWriters()
    {
        const QDateTime time = QDateTime::fromMSecsSinceEpoch(1772618400250, QTimeZone::utc());
        // utcMillis writes three fraction digits and Z; utcSeconds drops the fraction and converts
        // a local time back to UTC first.
        QCOMPARE(iso8601::utcMillis(time), QStringLiteral("2026-03-04T10:00:00.250Z"));
        QCOMPARE(iso8601::utcSeconds(time.toLocalTime()), QStringLiteral("2026-03-04T10:00:00Z"));
    }

    void base64urlRoundTrip()
    {
        // The bytes 0xfb 0xff 0xfe fall on the two characters that plain base64 writes as + and /,
        // so they exercise the url-safe alphabet.
        const QByteArray bytes("\xfb\xff\xfe-binary", 10);
        const QString encoded = base64url::encode(bytes);
        QVERIFY(!encoded.contains(u'=') && !encoded.contains(u'+') && !encoded.contains(u'/'));
        QCOMPARE(base64url::decode(encoded), std::optional<QByteArray>(bytes));
        // The second argument changes the encoded form, and decode must still return the same
        // bytes.
        QCOMPARE(base64url::decode(base64url::encode(bytes, true)), std::optional<QByteArray>(bytes));
        // Characters of plain base64 and non-ASCII characters are refused, giving no value.
        QVERIFY(!base64url::decode(QStringLiteral("ab+/")).has_value());
        QVERIFY(!base64url::decode(QStringLiteral("a\u00e9b")).has_value());
    }

    void parseDoesNotThrow()
    {
        // Bad input yields an empty optional instead of an exception.
        QVERIFY(!json::parse(QStringLiteral("{not json")).has_value());
        QVERIFY(json::parse(QStringLiteral("[1,2]"))->is_array());
    }

    // Documents from outside: what is refused and at which byte (0: accepted). Deep nesting is
    // refused before anything is built; it used to overflow the stack.
    void parseDocumentRefuses_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("byte");
        // Builds depth opening brackets, then the inner value, then depth closing brackets.
        const auto nested = [](int depth, const QByteArray& inner = "1") {
            return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
        };
        QTest::newRow("64 levels") << nested(64) << 0;
        // Positions are one-based: the 65th bracket sits at offset 64 and is reported as byte 65.
        QTest::newRow("65 levels") << nested(65) << 65;
        // An object counts as a level too: after the 5 bytes of {"a": come 63 brackets, and the {
        // that opens level 65 is byte 69.
        QTest::newRow("objects count as levels") << QByteArray(R"({"a":)") + nested(63, "{}") + "}" << 69;
        // Brackets inside a string, even after an escaped quote, add no depth, so 60 levels pass.
        QTest::newRow("brackets inside texts do not count") << nested(60, "\"[[[[[[[[[[\\\"{{{{{{{{{{\"") << 0;
        // Depth is checked while reading, so the refusal comes at byte 69 without descending
        // 100,000 levels.
        QTest::newRow("100,000 levels inside an object")
            << QByteArray(R"({"a":)") + nested(100'000) + R"(,"b":1})" << 69;
        // An exponent beyond the range of double is refused at byte 14, the last digit of the
        // number.
        QTest::newRow("number out of range") << QByteArray(R"({"limit":1e999})") << 14;
        QTest::newRow("syntax") << QByteArray(R"({"key":"secret" x})") << 17;
        QTest::newRow("trailing text") << QByteArray("[1] 2") << 5;
        // For empty input, parse gives no value and parseDocument must throw, but no byte position
        // is checked.
        QTest::newRow("empty") << QByteArray() << 0;
    }
    void parseDocumentRefuses()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, byte);
        const std::string_view view(text.constData(), size_t(text.size()));
        // parse must accept exactly the rows that parseDocument accepts.
        QCOMPARE(json::parse(view).has_value(), byte == 0 && !text.isEmpty());
        try {
            (void)json::parseDocument(view);
            QVERIFY2(byte == 0 && !text.isEmpty(), "accepted");
        } catch (const json::SyntaxError& error) {
            if (!text.isEmpty())
                QCOMPARE(int(error.byte()), byte);
            // The message names the position only: the text may be a secret.
            QVERIFY(!QByteArray(error.what()).contains("secret"));
            QVERIFY(!QByteArray(error.what()).contains("1e999"));
        }
    }
};

QTEST_GUILESS_MAIN(JsonReadTest)
#include "tst_json_read.moc"
