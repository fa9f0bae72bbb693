/*
 * Covers the Site and WifiNetwork value types and the free wifiJoinQrData helper. The fromJson
 * rows pin which keys are tried, in what order, and which default names apply. The value tests
 * check that toString, equality and qHash agree. The copyWith rows check when the given password
 * replaces the old one, and the QR rows check the join payload built from SSID, open flag and
 * password. The anonymous-namespace helpers map std::optional<QString> to and from QVariant, with
 * an invalid QVariant meaning nullopt, so absent values fit in test data columns.
 */
#include "models/site.h"
#include "models/wifi_network.h"

#include <QTest>

namespace {

// An empty string stays a valid QVariant, which keeps the "empty password" rows distinct from the
// absent ones.
QVariant variantOf(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

std::optional<QString> optionalOf(const QVariant& value)
{
    return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
}

} // namespace

class SiteWifiTest : public QObject {
    Q_OBJECT
private slots:
    void siteFromJson_data()
    {
        QTest::addColumn<QString>("jsonText");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        // With no keys, the id is empty and the name falls back to "site".
        QTest::newRow("empty object") << "{}"
                                      << ""
                                      << "site";
        // With no name keys, the id doubles as the name.
        QTest::newRow("only _id names it") << R"({"_id":"abc"})"
                                           << "abc"
                                           << "abc";
        // "id" is preferred over "_id".
        QTest::newRow("id before _id") << R"({"id":"new","_id":"old","name":"Main"})"
                                       << "new"
                                       << "Main";
        // A null id counts as missing, so the lookup moves on to "_id".
        QTest::newRow("null id falls back") << R"({"id":null,"_id":"old"})"
                                            << "old"
                                            << "old";
        // An empty-string name is kept and ends the search, so desc is not used.
        QTest::newRow("empty name stays") << R"({"id":"x","name":"","desc":"Default"})"
                                          << "x"
                                          << "";
        // internalReference is chosen over desc.
        QTest::newRow("internal reference") << R"({"id":"x","internalReference":"default","desc":"D"})"
                                            << "x"
                                            << "default";
        // A null name is skipped, and the search continues to desc.
        QTest::newRow("desc") << R"({"id":"x","name":null,"desc":"Default"})"
                              << "x"
                              << "Default";
        // Numeric values are converted to text: 42 and 7.
        QTest::newRow("numbers as text") << R"({"id":42,"name":7})"
                                         << "42"
                                         << "7";
        // A non-object input gives the defaults instead of an error.
        QTest::newRow("not an object") << "[1,2]"
                                       << ""
                                       << "site";
    }
    void siteFromJson()
    {
        QFETCH(QString, jsonText);
        const Site site = Site::fromJson(*json::parse(jsonText));
        QTEST(site.id, "id");
        QTEST(site.name, "name");
    }

    void siteValue()
    {
        // Built as { id, name }; toString prints the name first and then the id.
        const Site a { QStringLiteral("s1"), QStringLiteral("Main") };
        QCOMPARE(a.toString(), QStringLiteral("Site(Main, s1)"));
        QCOMPARE(a, (Site { QStringLiteral("s1"), QStringLiteral("Main") }));
        QCOMPARE(qHash(a), qHash(Site { QStringLiteral("s1"), QStringLiteral("Main") }));
        // Equality includes the name, not only the id.
        QVERIFY(!(a == Site { QStringLiteral("s1"), QStringLiteral("Other") }));
    }

    void wifiFromJson_data()
    {
        QTest::addColumn<QString>("jsonText");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("password");
        QTest::addColumn<bool>("guest");
        // With no keys, the default name is "WiFi", there is no password, and guest is false.
        QTest::newRow("empty object") << "{}"
                                      << ""
                                      << "WiFi" << QVariant() << false;
        QTest::newRow("_id names it") << R"({"_id":"w1"})"
                                      << "w1"
                                      << "w1" << QVariant() << false;
        // ssid supplies the name, x_passphrase the password and is_guest the guest flag.
        QTest::newRow("ssid") << R"({"id":"w1","ssid":"Guests","x_passphrase":"secret1","is_guest":true})"
                              << "w1"
                              << "Guests" << QVariant("secret1") << true;
        // name is preferred over ssid; "password" and "isGuest" are the alternative keys.
        QTest::newRow("name before ssid") << R"({"name":"A","ssid":"B","password":"pw","isGuest":true})"
                                          << ""
                                          << "A" << QVariant("pw") << true;
        // An empty x_passphrase ends the lookup and yields an absent password, not an empty one;
        // "pw" is never read.
        QTest::newRow("empty passphrase stops the search")
            << R"({"id":"w","name":"N","x_passphrase":"","password":"pw"})"
            << "w"
            << "N" << QVariant() << false;
        // A null x_passphrase falls through to "password".
        QTest::newRow("null passphrase falls back") << R"({"name":"N","x_passphrase":null,"password":"pw"})"
                                                    << ""
                                                    << "N" << QVariant("pw") << false;
        // Only a JSON boolean counts as the guest flag, so the text "true" leaves it false.
        QTest::newRow("guest as text is no guest") << R"({"name":"N","is_guest":"true"})"
                                                   << ""
                                                   << "N" << QVariant() << false;
        // A false is_guest does not block a later true isGuest.
        QTest::newRow("is_guest false, isGuest true") << R"({"name":"N","is_guest":false,"isGuest":true})"
                                                      << ""
                                                      << "N" << QVariant() << true;
    }
    void wifiFromJson()
    {
        QFETCH(QString, jsonText);
        const WifiNetwork network = WifiNetwork::fromJson(*json::parse(jsonText));
        QTEST(network.id, "id");
        QTEST(network.name, "name");
        QTEST(variantOf(network.password), "password");
        QTEST(network.guest, "guest");
        // fromJson is expected to leave manual and open false in every row.
        QVERIFY(!network.manual);
        QVERIFY(!network.open);
    }

    void wifiCopyWith_data()
    {
        QTest::addColumn<QVariant>("oldPassword");
        QTest::addColumn<QVariant>("givenPassword");
        QTest::addColumn<QVariant>("password");
        // copyWith keeps the old password when the new one is absent or empty, and replaces or
        // sets it otherwise.
        QTest::newRow("absent keeps") << QVariant("old") << QVariant() << QVariant("old");
        QTest::newRow("given replaces") << QVariant("old") << QVariant("new") << QVariant("new");
        QTest::newRow("given sets") << QVariant() << QVariant("new") << QVariant("new");
        QTest::newRow("empty keeps") << QVariant("old") << QVariant("") << QVariant("old");
    }
    void wifiCopyWith()
    {
        QFETCH(QVariant, oldPassword);
        QFETCH(QVariant, givenPassword);
        // Aggregate field order is id, name, password, guest, manual, open; this network starts as
        // guest and manual, but not open.
        const WifiNetwork network { QStringLiteral("manual:Cafe"), QStringLiteral("Cafe"), optionalOf(oldPassword),
            true, true, false };
        // The first argument of copyWith is the open flag, which sets open to true here.
        const WifiNetwork copy = network.copyWith(true, optionalOf(givenPassword));
        QVERIFY(copy.open);
        QTEST(variantOf(copy.password), "password");
        QCOMPARE(copy.id, network.id);
        QCOMPARE(copy.name, network.name);
        QCOMPARE(copy.guest, network.guest);
        QCOMPARE(copy.manual, network.manual);
    }

    void wifiValue()
    {
        const WifiNetwork network { QStringLiteral("w1"), QStringLiteral("Guests"), QStringLiteral("secret"), true,
            false, false };
        // toString shows name, id and the guest flag but never the password.
        QCOMPARE(network.toString(), QStringLiteral("WifiNetwork(Guests, w1, guest=true)"));
        QVERIFY(!network.toString().contains(QStringLiteral("secret")));
        // equality covers every field
        QCOMPARE(network, network.copyWith(false));
        QCOMPARE(qHash(network), qHash(network.copyWith(false)));
        // copyWith(false) matches the original because open was already false; changing open, the
        // password or manual breaks equality.
        QVERIFY(!(network == network.copyWith(true)));
        QVERIFY(!(network == network.copyWith(false, QStringLiteral("other"))));
        WifiNetwork manual = network;
        manual.manual = true;
        QVERIFY(!(network == manual));
    }

    void wifiJoinQrData_data()
    {
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QVariant>("password");
        QTest::addColumn<QVariant>("qr");
        // The payload has the form WIFI:T:<WPA or nopass>;S:<ssid>;P:<password>;; and an open
        // network omits the P part.
        QTest::newRow("wpa") << "Guests" << false << QVariant("pass1234")
                             << QVariant("WIFI:T:WPA;S:Guests;P:pass1234;;");
        QTest::newRow("open ignores password")
            << "Guests" << true << QVariant("pw") << QVariant("WIFI:T:nopass;S:Guests;;");
        // Backslash, semicolon, comma, colon and double quote are escaped with a backslash in both
        // SSID and password; for example "a;b" becomes a\;b.
        QTest::newRow("open semicolon") << "a;b" << true << QVariant() << QVariant(R"(WIFI:T:nopass;S:a\;b;;)");
        QTest::newRow("all special characters")
            // plain literals: the meta-object compiler misreads raw strings that end in a backslash
            << "\\;,:\"" << false << QVariant("p:w\"\\")
            << QVariant("WIFI:T:WPA;S:\\\\\\;\\,\\:\\\";P:p\\:w\\\"\\\\;;");
        // The SSID is used untrimmed, yet a spaces-only SSID gives no payload, so the blank check
        // looks past the spaces.
        QTest::newRow("ssid used untrimmed")
            << " Lobby " << true << QVariant() << QVariant("WIFI:T:nopass;S: Lobby ;;");
        QTest::newRow("spaces-only ssid") << "   " << true << QVariant() << QVariant();
        // A secured network with an absent or empty password yields no payload.
        QTest::newRow("no password") << "Guests" << false << QVariant() << QVariant();
        QTest::newRow("empty password") << "Guests" << false << QVariant("") << QVariant();
    }
    void wifiJoinQrData()
    {
        QFETCH(QString, ssid);
        QFETCH(bool, open);
        QFETCH(QVariant, password);
        // The global qualifier reaches the free function, which this slot's own name would
        // otherwise hide.
        QTEST(variantOf(::wifiJoinQrData(ssid, open, optionalOf(password))), "qr");
    }

    void networkJoinQrData_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QVariant>("password");
        QTest::addColumn<QVariant>("qr");
        // Unlike the free function, joinQrData treats a present password as WPA even when open is
        // true, and uses nopass only when there is no password.
        QTest::newRow("open without password") << true << QVariant() << QVariant("WIFI:T:nopass;S:Hall;;");
        QTest::newRow("open with password is WPA") << true << QVariant("pw") << QVariant("WIFI:T:WPA;S:Hall;P:pw;;");
        QTest::newRow("secured with password") << false << QVariant("pw") << QVariant("WIFI:T:WPA;S:Hall;P:pw;;");
        QTest::newRow("secured without password") << false << QVariant() << QVariant();
    }
    void networkJoinQrData()
    {
        QFETCH(bool, open);
        QFETCH(QVariant, password);
        // open is the last aggregate field; manual and guest stay false.
        const WifiNetwork network { QStringLiteral("w"), QStringLiteral("Hall"), optionalOf(password), false, false,
            open };
        QTEST(variantOf(network.joinQrData()), "qr");
    }
};

QTEST_GUILESS_MAIN(SiteWifiTest)
#include "tst_site_wifi.moc"
