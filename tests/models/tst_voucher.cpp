/*
 * Data-driven Qt tests pin down how vouchers are read from JSON, formatted, named, matched against
 * a search query, judged expired, sorted, and picked out of a listing after creation. They also
 * cover how a creation request is written back as JSON. Small helpers build vouchers with only the
 * fields a case needs, and reduce results to id lists so a whole order can be compared at once.
 * Each `_data` slot fills a table, and QTest feeds its rows to the slot of the same name, which
 * fetches the columns and compares them one by one.
 */
#include "models/create_voucher_request.h"
#include "models/voucher.h"

#include <QTest>
#include <QTimeZone>

namespace {

// Absent optionals become invalid variants so table columns can hold "absent".
template <typename T> QVariant variantOf(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// Sets code equal to id, so two vouchers built here with different ids also differ in code, which
// equalityAndHash shows equality depends on.
Voucher voucher(const QString& id, std::optional<QDateTime> createdAt = std::nullopt)
{
    Voucher v;
    v.id = id;
    v.code = id;
    v.createdAt = std::move(createdAt);
    return v;
}

// All listed vouchers share one day, so createdHour alone orders them by age; for example, hour 10
// is newer than hour 8.
Voucher listed(const QString& id, std::optional<QString> name, qint64 minutes, bool expired, int createdHour)
{
    Voucher v = voucher(id, QDateTime(QDate(2024, 5, 1), QTime(createdHour, 0)));
    v.name = std::move(name);
    v.timeLimitMinutes = minutes;
    v.expired = expired;
    return v;
}

// Reduces a result to its ids in order, so one QCOMPARE checks both which vouchers came back and
// their order.
QStringList idsOf(const QList<Voucher>& vouchers)
{
    QStringList ids;
    for (const Voucher& v : vouchers)
        ids << v.id;
    return ids;
}

} // namespace

class VoucherTest : public QObject {
    Q_OBJECT
private slots:
    void fromJson_data()
    {
        QTest::addColumn<QString>("jsonText");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<QVariant>("timeLimitMinutes");
        QTest::addColumn<QVariant>("guestLimit");
        QTest::addColumn<QVariant>("guestCount");
        QTest::addColumn<bool>("expired");

        // With every field missing, strings read as empty, the name and optional numbers read as
        // absent, and expired reads as false.
        QTest::newRow("empty object") << "{}"
                                      << ""
                                      << "" << QVariant() << QVariant() << QVariant() << QVariant() << false;
        QTest::newRow("full") << R"({"id":"v1","code":"1234567890","name":"Lobby","timeLimitMinutes":60,)"
                                 R"("authorizedGuestLimit":2,"authorizedGuestCount":1,"expired":true})"
                              << "v1"
                              << "1234567890" << QVariant("Lobby") << QVariant(qint64(60)) << QVariant(qint64(2))
                              << QVariant(qint64(1)) << true;
        // A numeric id and code are turned into their text, integer-like strings such as " 90 "
        // and "+3" are trimmed and read, and a JSON null name counts as absent.
        QTest::newRow("numbers as text, null name")
            << R"({"id":7,"code":12345,"name":null,"timeLimitMinutes":" 90 ","authorizedGuestLimit":"+3"})"
            << "7"
            << "12345" << QVariant() << QVariant(qint64(90)) << QVariant(qint64(3)) << QVariant() << false;
        // Only whole values count: 60.0, "1.5" and "many" all leave the field absent rather than
        // being rounded or defaulted.
        QTest::newRow("fraction and non-numeric text are absent")
            << R"({"timeLimitMinutes":60.0,"authorizedGuestLimit":"1.5","authorizedGuestCount":"many"})"
            << ""
            << "" << QVariant() << QVariant() << QVariant() << QVariant() << false;
        // 6e1 equals 60 but is still not accepted as an integer.
        QTest::newRow("exponent is absent") << R"({"timeLimitMinutes":6e1})"
                                            << ""
                                            << "" << QVariant() << QVariant() << QVariant() << QVariant() << false;
        // Only a JSON true sets the flag, and an empty name string stays present as "", unlike
        // null.
        QTest::newRow("expired as text is not expired")
            << R"({"expired":"true","name":""})"
            << ""
            << "" << QVariant("") << QVariant() << QVariant() << QVariant() << false;
    }
    void fromJson()
    {
        QFETCH(QString, jsonText);
        const Voucher v = Voucher::fromJson(*json::parse(jsonText));
        QTEST(v.id, "id");
        QTEST(v.code, "code");
        QTEST(variantOf(v.name), "name");
        QTEST(variantOf(v.timeLimitMinutes), "timeLimitMinutes");
        QTEST(variantOf(v.authorizedGuestLimit), "guestLimit");
        QTEST(variantOf(v.authorizedGuestCount), "guestCount");
        QTEST(v.expired, "expired");
    }

    void fromJsonDates()
    {
        const Voucher v
            = Voucher::fromJson(Json::parse(R"({"createdAt":"2024-05-01T10:00:00+02:00","expiresAt":"next tuesday"})"));
        QVERIFY(v.createdAt.has_value());
        // The offset form is converted to local time: 10:00 at +02:00 is 08:00 UTC, whatever the
        // machine's zone.
        QCOMPARE(v.createdAt->timeSpec(), Qt::LocalTime);
        QCOMPARE(v.createdAt->toUTC(), QDateTime(QDate(2024, 5, 1), QTime(8, 0), Qt::UTC));
        // Unparseable date text leaves expiresAt absent rather than failing the whole voucher.
        QVERIFY(!v.expiresAt.has_value());

        // Without an offset, the time is taken as local wall time, unchanged.
        const Voucher local = Voucher::fromJson(Json::parse(R"({"createdAt":"2024-05-01T10:00:00"})"));
        QCOMPARE(*local.createdAt, QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    }

    void formattedCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("formatted");
        // Exactly ten units split 5-5 with a dash; any other length, shorter or longer, stays as
        // it is.
        QTest::newRow("ten") << "1234567890"
                             << "12345-67890";
        QTest::newRow("nine") << "123456789"
                              << "123456789";
        QTest::newRow("eleven") << "12345678901"
                                << "12345678901";
        QTest::newRow("empty") << ""
                               << "";
        // counted in UTF-16 units: three surrogate pairs and four letters are ten
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        const QString wide = emoji + emoji + emoji + "abcd";
        // left(5) takes two pairs and the first half of the third, so the expected dash falls
        // between the two halves of that pair, showing the split goes by unit count alone.
        QTest::newRow("surrogates") << wide << wide.left(5) + "-" + wide.right(5);
    }
    void formattedCode()
    {
        QFETCH(QString, code);
        Voucher v;
        v.code = code;
        QTEST(v.formattedCode(), "formatted");
        // toString wraps the formatted code, so it follows the same ten-unit rule.
        QCOMPARE(v.toString(), "Voucher(" + v.formattedCode() + ")");
    }

    void displayName_data()
    {
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<QVariant>("displayName");
        QTest::newRow("absent") << QVariant() << QVariant();
        // Names that trim to empty or to exactly "Voucher" give no display name; the check is
        // case-sensitive, so "voucher" survives.
        QTest::newRow("blank") << QVariant("   ") << QVariant();
        QTest::newRow("default name with spaces") << QVariant(" Voucher ") << QVariant();
        QTest::newRow("lower-case default is a name") << QVariant("voucher") << QVariant("voucher");
        QTest::newRow("trimmed") << QVariant("  Room 12 ") << QVariant("Room 12");
    }
    void displayName()
    {
        QFETCH(QVariant, name);
        Voucher v;
        if (name.isValid())
            v.name = name.toString();
        QTEST(variantOf(v.displayName()), "displayName");
    }

    void isExpired_data()
    {
        QTest::addColumn<bool>("expired");
        QTest::addColumn<int>("expiresInSeconds"); // INT_MIN: no expiry
        QTest::addColumn<bool>("isExpired");
        // The expired flag wins even when expiresAt is an hour ahead.
        QTest::newRow("flag") << true << 3600 << true;
        QTest::newRow("no expiry") << false << INT_MIN << false;
        QTest::newRow("future") << false << 1 << false;
        // An expiry at exactly now already counts as expired, so the comparison is inclusive.
        QTest::newRow("exactly now") << false << 0 << true;
        QTest::newRow("past") << false << -1 << true;
    }
    void isExpired()
    {
        QFETCH(bool, expired);
        QFETCH(int, expiresInSeconds);
        const QDateTime now(QDate(2024, 5, 1), QTime(12, 0));
        Voucher v;
        v.expired = expired;
        // INT_MIN leaves expiresAt unset, which stands for a voucher with no expiry date.
        if (expiresInSeconds != INT_MIN)
            v.expiresAt = now.addSecs(expiresInSeconds);
        QTEST(v.isExpired(now), "isExpired");
    }

    void matchesQuery_data()
    {
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matches");
        // These rows run against code 1234567890: the query is trimmed, and its dashes and spaces
        // are ignored when it is compared with the code.
        QTest::newRow("grouped code") << QVariant() << "12345-67890" << true;
        QTest::newRow("code with space for dash") << QVariant() << "12345 67890" << true;
        QTest::newRow("code part with spaces around") << QVariant() << " 4567 " << true;
        // A query that trims to empty matches every voucher.
        QTest::newRow("spaces only match all") << QVariant() << "   " << true;
        // A lone dash leaves nothing to compare with the code, so only a name that contains a dash
        // can match it.
        QTest::newRow("dash, name without dash") << QVariant("Room") << "-" << false;
        QTest::newRow("dash, absent name") << QVariant() << "-" << false;
        QTest::newRow("dash, name with dash") << QVariant("Room-1") << "-" << true;
        // Name matching is a case-insensitive substring test, but the spaces inside the name are
        // kept, so "frontdesk" misses "Front Desk".
        QTest::newRow("name any case") << QVariant("Front Desk") << "front d" << true;
        QTest::newRow("name keeps its spaces") << QVariant("Front Desk") << "frontdesk" << false;
        QTest::newRow("no match") << QVariant("Front Desk") << "999" << false;
    }
    void matchesQuery()
    {
        QFETCH(QVariant, name);
        QFETCH(QString, query);
        Voucher v;
        v.code = QStringLiteral("1234567890");
        if (name.isValid())
            v.name = name.toString();
        QTEST(v.matchesQuery(query), "matches");
    }

    void matchesQueryCodeCase()
    {
        Voucher v;
        v.code = QStringLiteral("AbCdE12345");
        // Code matching ignores case too: "abcde-12" with its dash dropped is found in
        // "AbCdE12345".
        QVERIFY(v.matchesQuery(QStringLiteral("abcde-12")));
    }

    void sortedByNewest()
    {
        const QDate day(2024, 5, 1);
        // A, E and D have no creation time.
        const QList<Voucher> input { voucher("A"), voucher("B", QDateTime(day, QTime(10, 0))), voucher("E"),
            voucher("C", QDateTime(day, QTime(11, 0))), voucher("D"), voucher("F", QDateTime(day, QTime(9, 0))) };
        // Dated vouchers come first, newest to oldest (C at 11:00, B at 10:00, F at 09:00), then
        // the undated ones in their input order A, E, D.
        QCOMPARE(idsOf(::sortedByNewest(input)), QStringList({ "C", "B", "F", "A", "E", "D" }));
        QVERIFY(::sortedByNewest({}).isEmpty());
    }

    void matchCreated_data()
    {
        QTest::addColumn<QList<Voucher>>("listing");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QStringList>("ids");

        // Against the request name "Guest" with 60 minutes, a voucher qualifies only with exactly
        // the same name (case included), the same time limit and no expired flag, so only
        // old-match (08:00) and new-match (10:00) do.
        const QList<Voucher> mixed {
            listed("old-match", QStringLiteral("Guest"), 60, false, 8),
            listed("wrong-minutes", QStringLiteral("Guest"), 120, false, 12),
            listed("wrong-name", QStringLiteral("guest"), 60, false, 13),
            listed("expired-match", QStringLiteral("Guest"), 60, true, 14),
            listed("new-match", QStringLiteral("Guest"), 60, false, 10),
        };
        // Count 3 is above the two qualifiers, so both come back, newest first.
        QTest::newRow("only qualifying, newest first")
            << mixed << qint64(3) << QStringList { "new-match", "old-match" };
        QTest::newRow("count limits") << mixed << qint64(1) << QStringList { "new-match" };
        // A count of zero gets nothing, even though vouchers qualify.
        QTest::newRow("zero count") << mixed << qint64(0) << QStringList {};

        const QList<Voucher> none {
            listed("a", QStringLiteral("Other"), 60, false, 9),
            listed("b", std::nullopt, 60, false, 12),
            listed("c", QStringLiteral("Guest"), 30, false, 11),
            listed("d", QStringLiteral("Guest"), 60, true, 10),
        };
        // With no qualifier, the newest count vouchers of the whole listing are returned, expired
        // d included: b at 12:00, c at 11:00, d at 10:00.
        QTest::newRow("none qualifies: newest of the listing") << none << qint64(3) << QStringList { "b", "c", "d" };

        // Clears old-match's date while it is still at index 0, then prepends an undated
        // qualifier, so the listing starts with undated-match followed by old-match.
        QList<Voucher> undated = mixed;
        undated[0].createdAt.reset();
        undated.prepend(listed("undated-match", QStringLiteral("Guest"), 60, false, 0));
        undated[0].createdAt.reset();
        // Dated qualifiers sort first and undated ones follow in listing order; count 5 is above
        // the three qualifiers, so just those three return.
        QTest::newRow("undated after dated, in listing order")
            << undated << qint64(5) << QStringList { "new-match", "undated-match", "old-match" };
        QTest::newRow("empty listing") << QList<Voucher> {} << qint64(3) << QStringList {};
    }
    void matchCreated()
    {
        QFETCH(QList<Voucher>, listing);
        QFETCH(qint64, count);
        CreateVoucherRequest request;
        request.name = QStringLiteral("Guest");
        request.count = count;
        request.timeLimitMinutes = 60;
        QTEST(idsOf(::matchCreated(listing, request)), "ids");
    }

    void matchCreatedAbsentNameMatchesEmpty()
    {
        // With no request name set, only the voucher without a name qualifies.
        const QList<Voucher> listing { listed("unnamed", std::nullopt, 60, false, 9),
            listed("named", QStringLiteral("x"), 60, false, 10) };
        CreateVoucherRequest request;
        request.count = 5;
        request.timeLimitMinutes = 60;
        QCOMPARE(idsOf(::matchCreated(listing, request)), QStringList { "unnamed" });
    }

    void equalityAndHash()
    {
        // Name and expired play no part in equality or the hash, but code does.
        Voucher a = voucher("id1");
        Voucher b = a;
        b.name = QStringLiteral("changed");
        b.expired = true;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        b.code = QStringLiteral("other");
        QVERIFY(!(a == b));
    }

    void requestJson_data()
    {
        QTest::addColumn<QVariant>("dataLimit");
        QTest::addColumn<QVariant>("rxLimit");
        QTest::addColumn<QVariant>("txLimit");
        QTest::addColumn<QString>("json");
        // After the four fixed keys, optional limits are written only when set, in a fixed order,
        // and the non-ASCII name is written as it is.
        QTest::newRow("no limits") << QVariant() << QVariant() << QVariant()
                                   << R"({"name":"Café","count":3,"timeLimitMinutes":60,"authorizedGuestLimit":2})";
        QTest::newRow("all limits") << QVariant(qint64(500)) << QVariant(qint64(2000)) << QVariant(qint64(1000))
                                    << R"({"name":"Café","count":3,"timeLimitMinutes":60,"authorizedGuestLimit":2,)"
                                       R"("dataUsageLimitMBytes":500,"rxRateLimitKbps":2000,"txRateLimitKbps":1000})";
        // A zero limit is still present, so it is written; only absent limits are left out.
        QTest::newRow("only upload") << QVariant() << QVariant() << QVariant(qint64(0))
                                     << R"({"name":"Café","count":3,"timeLimitMinutes":60,"authorizedGuestLimit":2,)"
                                        R"("txRateLimitKbps":0})";
    }
    void requestJson()
    {
        QFETCH(QVariant, dataLimit);
        QFETCH(QVariant, rxLimit);
        QFETCH(QVariant, txLimit);
        // Invalid table variants become absent limits.
        const auto optionalOf
            = [](const QVariant& v) { return v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt; };
        CreateVoucherRequest request;
        request.name = QStringLiteral("Café");
        request.count = 3;
        request.timeLimitMinutes = 60;
        request.authorizedGuestLimit = 2;
        request.dataUsageLimitMBytes = optionalOf(dataLimit);
        request.rxRateLimitKbps = optionalOf(rxLimit);
        request.txRateLimitKbps = optionalOf(txLimit);
        QTEST(json::dump(request.toJson()), "json");
    }
};

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(VoucherTest)
#include "tst_voucher.moc"
