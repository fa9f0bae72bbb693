/*
 * Tests Profile and SavedController. It covers how a controller id is derived from a host, how a
 * profile id comes from a microsecond clock, the exact key order and omissions of the written
 * JSON, and the lenient reading of both records. It also covers the value-returning helpers
 * copyWith, withController, withoutController, withoutCloud and activeController. Most tests build
 * profiles through withControllers, which starts from Profile::create and adds controllers made by
 * controller(). The cloud binding is held through a shared pointer, and equality treats two
 * pointers to bindings with equal fields as different, which several checks rely on. Times are
 * written as local time without a zone, so initTestCase fixes a zone away from UTC.
 */
#include "api/controller_url.h"
#include "models/errors.h"
#include "models/profile.h"

#include <QTest>
#include <QTimeZone>

#include <ctime>

namespace {

// A complete binding whose text is also the exact form written back under "cloud", filled in as %2
// in fullJsonHasExactKeyOrder.
const char* bindingJson = R"({"server":"https://sync.example","id":"0f8e2a4c-1b3d-4e5f-8a9b-0c1d2e3f4a5b",)"
                          R"("key":"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8","token":"tok","revision":3,)"
                          R"("owner":true,"settings":{"language":"de"},"sync_logs":false,"config_hash":""})";

// Builds a local time on a fixed January date, to compare with times read or written without a
// zone.
QDateTime local(int h, int m, int s, int ms)
{
    return QDateTime(QDate(2026, 1, 2), QTime(h, m, s, ms));
}

// Builds a minimal controller whose other fields derive from the id; "b" gives name "B", host "b"
// and apiKey "key-b".
SavedController controller(const QString& id)
{
    SavedController c;
    c.id = id;
    c.name = id.toUpper();
    c.host = id;
    c.apiKey = "key-" + id;
    return c;
}

// Adds controllers in the given order; active may name an id that is not in the list, to reach the
// fallback in activeController.
Profile withControllers(std::initializer_list<const char*> ids, std::optional<QString> active)
{
    Profile p = Profile::create("Cafe");
    for (const char* id : ids)
        p = p.withController(controller(id));
    return p.copyWith({ .activeControllerId = active });
}

QStringList idsOf(const Profile& p)
{
    QStringList ids;
    for (const SavedController& c : p.controllers)
        ids << c.id;
    return ids;
}

} // namespace

class ProfileTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A zone away from UTC shows whether times are written as local time.
        qputenv("TZ", "Europe/Berlin");
        // tzset makes the C library reread TZ, so later local-time conversions in this process use
        // that zone.
        tzset();
    }

    void controllerIds_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("id");
        // Each host form below normalises to https with no port, lower case and no trailing slash,
        // followed by the integration path.
        const QString plain = "https://192.168.1.1/proxy/network/integration/v1";
        QTest::newRow("bare") << "192.168.1.1" << plain;
        QTest::newRow("with https") << "https://192.168.1.1" << plain;
        QTest::newRow("spaces") << "  192.168.1.1 \n" << plain;
        QTest::newRow("trailing slashes") << "https://192.168.1.1///" << plain;
        // Default ports are dropped (443 for https, 80 for http), while other ports stay.
        QTest::newRow("default https port") << "192.168.1.1:443" << plain;
        QTest::newRow("http keeps port") << "http://192.168.1.1:8080/"
                                         << "http://192.168.1.1:8080/proxy/network/integration/v1";
        QTest::newRow("default http port") << "http://unifi.local:80"
                                           << "http://unifi.local/proxy/network/integration/v1";
        QTest::newRow("upper case host") << "https://UniFi.Local"
                                         << "https://unifi.local/proxy/network/integration/v1";
        // A path given with the host stays in front of the appended path, with its trailing slash
        // merged.
        QTest::newRow("path kept in front") << "10.0.0.1/site/"
                                            << "https://10.0.0.1/site/proxy/network/integration/v1";
    }
    void controllerIds()
    {
        QFETCH(QString, host);
        QFETCH(QString, id);
        QCOMPARE(controllerIdFor(host), id);
    }

    void profileIdIsBase36Microseconds()
    {
        // The id is "p" followed by the microsecond count in base 36, so 35 becomes "pz" and 0
        // becomes "p0".
        QCOMPARE(Profile::idFor(std::chrono::microseconds(1700000000123456)), QStringLiteral("pgqll7vdgzk"));
        QCOMPARE(Profile::idFor(std::chrono::microseconds(35)), QStringLiteral("pz"));
        QCOMPARE(Profile::idFor(std::chrono::microseconds(0)), QStringLiteral("p0"));
        const auto before = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::system_clock::now().time_since_epoch());
        const Profile created = Profile::create("Shop");
        QVERIFY(created.id.startsWith(u'p'));
        // Reads the id back as base 36 to check that it came from the clock no more than ten
        // seconds (10,000,000 µs) after the start.
        const qlonglong micros = created.id.mid(1).toLongLong(nullptr, 36);
        QVERIFY(micros >= before.count() && micros - before.count() < 10'000'000);
        QCOMPARE(created.name, QStringLiteral("Shop"));
        // A new profile has no binding, controllers, active id or last-used time.
        QVERIFY(!created.cloud && !created.proxySync && created.controllers.isEmpty());
        QVERIFY(!created.activeControllerId && !created.lastUsedAt);
    }

    void fullJsonHasExactKeyOrder()
    {
        SavedController a;
        a.id = "https://10.0.0.1/proxy/network/integration/v1";
        a.name = "Main";
        a.host = "10.0.0.1";
        a.apiKey = "k1";
        a.username = "admin";
        a.password = "secret";
        a.rememberAdminPassword = true;
        a.certFingerprint = QString(64, u'a');
        a.viaProxy = true;
        // Local times are written without a zone and always with three fraction digits: 678 ms as
        // .678, and 5 ms as .005 below.
        a.lastUsedAt = local(3, 4, 5, 678);
        Profile p = Profile::create("Cafe").withController(a).withController(controller("b"));
        p = p.copyWith({ .cloud
            = std::make_shared<const CloudProfileBinding>(CloudProfileBinding::fromJson(Json::parse(bindingJson))),
            .proxySync = true,
            .activeControllerId = a.id,
            .lastUsedAt = local(23, 59, 59, 5) });
        // Keys come in the order id, name, cloud, proxy_sync, controllers, activeControllerId,
        // lastUsedAt; the second controller shows that unset optional fields are left out.
        const QString expected
            = QStringLiteral(R"({"id":"%1","name":"Cafe","cloud":%2,"proxy_sync":true,)"
                             R"("controllers":[{"id":"https://10.0.0.1/proxy/network/integration/v1",)"
                             R"("name":"Main","host":"10.0.0.1","apiKey":"k1","username":"admin",)"
                             R"("password":"secret","rememberAdminPassword":true,"certFingerprint":"%3",)"
                             R"("viaProxy":true,"lastUsedAt":"2026-01-02T03:04:05.678"},)"
                             R"({"id":"b","name":"B","host":"b","apiKey":"key-b"}],)"
                             R"("activeControllerId":"https://10.0.0.1/proxy/network/integration/v1",)"
                             R"("lastUsedAt":"2026-01-02T23:59:59.005"})")
                  .arg(p.id, QString::fromUtf8(bindingJson), QString(64, u'a'));
        QCOMPARE(json::dump(p.toJson()), expected);

        const Profile back = Profile::fromJson(p.toJson());
        // Reading back creates a new binding object whose fields equal the original's.
        QVERIFY(back.cloud && back.cloud != p.cloud);
        QVERIFY(back.cloud->sameFields(*p.cloud));
        QVERIFY(!(back == p)); // a binding read back is a new object
        // Putting the original pointer back makes the profiles equal, so the binding pointer is
        // the only difference.
        QCOMPARE(back.copyWith({ .cloud = p.cloud }), p);
        QCOMPARE(back.withoutCloud(), p.withoutCloud());
        // Writing the profile that was read back gives the same text, so reading loses nothing.
        QCOMPARE(json::dump(back.toJson()), expected);
    }

    void minimalJson()
    {
        Profile p;
        p.id = "p1";
        // A default profile writes only id, name and an empty controllers list; false and absent
        // fields are left out.
        QCOMPARE(json::dump(p.toJson()), QStringLiteral(R"({"id":"p1","name":"","controllers":[]})"));
        QCOMPARE(Profile::fromJson(p.toJson()), p);
    }

    void passwordNotRememberedIsNeverWritten()
    {
        SavedController c = controller("a");
        c.username = "admin";
        c.password = "secret";
        c.rememberAdminPassword = false;
        const Json written = c.toJson();
        // With remembering off, neither the password nor the flag reaches the JSON, while the
        // username is still written.
        QVERIFY(!written.contains("password"));
        QVERIFY(!written.contains("rememberAdminPassword"));
        const SavedController back = SavedController::fromJson(written);
        QVERIFY(!back.password);
        QVERIFY(!back.rememberAdminPassword);
        QCOMPARE(back.username, std::optional<QString>("admin"));
    }

    void controllerReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // the controller written back
        QTest::newRow("password implies remember")
            << R"({"id":"a","name":"A","host":"h","apiKey":"k","password":"x"})"
            << R"({"id":"a","name":"A","host":"h","apiKey":"k","password":"x","rememberAdminPassword":true})";
        // An empty password is dropped, and the text "true" is not a flag, so nothing is
        // remembered.
        QTest::newRow("empty password does not") << R"({"password":"","rememberAdminPassword":"true"})"
                                                 << R"({"id":"","name":"","host":"","apiKey":""})";
        // Numbers under text keys are turned into their text form; the password 0 becomes "0",
        // counts as non-empty and so implies remembering.
        QTest::newRow("numbers as text") << R"({"id":7,"name":1.5,"host":"h","apiKey":42,"password":0})"
                                         << R"({"id":"7","name":"1.5","host":"h","apiKey":"42","password":"0",)"
                                            R"("rememberAdminPassword":true})";
        // A null id becomes empty, an empty username and a null fingerprint are dropped, and
        // viaProxy needs JSON true.
        QTest::newRow("nulls and empties") << R"({"id":null,"username":"","certFingerprint":null,"viaProxy":"true"})"
                                           << R"({"id":"","name":"","host":"","apiKey":""})";
        QTest::newRow("texts not trimmed") << R"({"username":" admin ","certFingerprint":" ab"})"
                                           << R"({"id":"","name":"","host":"","apiKey":"","username":" admin ",)"
                                              R"("certFingerprint":" ab"})";
        QTest::newRow("viaProxy only true") << R"({"viaProxy":1})"
                                            << R"({"id":"","name":"","host":"","apiKey":""})";
        // An unreadable time is dropped instead of failing the controller.
        QTest::newRow("bad time") << R"({"lastUsedAt":"yesterday"})"
                                  << R"({"id":"","name":"","host":"","apiKey":""})";
        // A UTC time is converted to local time: 03:04 Z is 04:04 in Berlin in January, at UTC+1.
        QTest::newRow("utc time becomes local") << R"({"lastUsedAt":"2026-01-02T03:04:05.678Z"})"
                                                << R"({"id":"","name":"","host":"","apiKey":"",)"
                                                   R"("lastUsedAt":"2026-01-02T04:04:05.678"})";
        // In July Berlin is UTC+2, so +02:00 keeps 12:00, and the .000 fraction is still written.
        QTest::newRow("offset time") << R"({"lastUsedAt":"2026-07-01T12:00:00+02:00"})"
                                     << R"({"id":"","name":"","host":"","apiKey":"",)"
                                        R"("lastUsedAt":"2026-07-01T12:00:00.000"})";
        // A time without a zone keeps its clock reading, and microseconds are cut to milliseconds.
        QTest::newRow("microsecond time") << R"({"lastUsedAt":"2026-01-02T03:04:05.678901"})"
                                          << R"({"id":"","name":"","host":"","apiKey":"",)"
                                             R"("lastUsedAt":"2026-01-02T03:04:05.678"})";
    }
    void controllerReading()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(json::dump(SavedController::fromJson(*json::parse(text)).toJson()), expected);
    }

    void localTimeWithoutZone()
    {
        const auto c = SavedController::fromJson(Json::parse(R"({"lastUsedAt":"2026-01-02T03:04:05.678"})"));
        QCOMPARE(c.lastUsedAt, std::optional<QDateTime>(local(3, 4, 5, 678)));
    }

    void profileReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // A controllers value that is not a list reads as empty.
        QTest::newRow("controllers not a list") << R"({"id":"p","name":"n","controllers":"abc"})"
                                                << R"({"id":"p","name":"n","controllers":[]})";
        // Non-object elements are skipped, and the object element keeps its place.
        QTest::newRow("only object elements")
            << R"({"id":"p","controllers":[5,{"id":"a"},null,"x"]})"
            << R"({"id":"p","name":"","controllers":[{"id":"a","name":"","host":"","apiKey":""}]})";
        // A cloud value that is not an object is ignored, unlike an object with wrong field types,
        // which throws.
        QTest::newRow("cloud not an object") << R"({"id":"p","cloud":"x"})"
                                             << R"({"id":"p","name":"","controllers":[]})";
        QTest::newRow("proxy_sync as text") << R"({"proxy_sync":"true"})"
                                            << R"({"id":"","name":"","controllers":[]})";
        QTest::newRow("proxy_sync true") << R"({"proxy_sync":true})"
                                         << R"({"id":"","name":"","proxy_sync":true,"controllers":[]})";
        // An empty active id is treated as none and is not written.
        QTest::newRow("empty active id") << R"({"activeControllerId":""})"
                                         << R"({"id":"","name":"","controllers":[]})";
        QTest::newRow("bad time") << R"({"lastUsedAt":"soon"})"
                                  << R"({"id":"","name":"","controllers":[]})";
        // A top-level value that is not an object reads as an empty profile.
        QTest::newRow("not an object") << R"([1,2])"
                                       << R"({"id":"","name":"","controllers":[]})";
    }
    void profileReading()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(json::dump(Profile::fromJson(*json::parse(text)).toJson()), expected);
    }

    void badBindingFailsTheProfile()
    {
        // A TypeError from the binding passes through Profile::fromJson instead of being dropped.
        QVERIFY_THROWS_EXCEPTION(TypeError, Profile::fromJson(Json::parse(R"({"id":"p","cloud":{"server":1}})")));
    }

    void copyWithActiveController_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("clearIf");
        QTest::addColumn<QString>("expected"); // "" = none
        QTest::newRow("nothing given keeps") << "a"
                                             << ""
                                             << ""
                                             << "a";
        QTest::newRow("given replaces") << "a"
                                        << "b"
                                        << ""
                                        << "b";
        // A clearActiveIf matching the current id clears it even when a new id is given.
        QTest::newRow("clear wins over given") << "a"
                                               << "b"
                                               << "a"
                                               << "";
        // A clearActiveIf for a different id has no effect, so the given id or the current one
        // stays.
        QTest::newRow("clear of another id") << "a"
                                             << ""
                                             << "b"
                                             << "a";
        QTest::newRow("clear of another id with given") << "a"
                                                        << "c"
                                                        << "b"
                                                        << "c";
        // With no active id, clearActiveIf has nothing to match, so the given id is set.
        QTest::newRow("clear when none active") << ""
                                                << "b"
                                                << "b"
                                                << "b";
    }
    void copyWithActiveController()
    {
        QFETCH(QString, current);
        QFETCH(QString, given);
        QFETCH(QString, clearIf);
        QFETCH(QString, expected);
        // Maps an empty row value to nullopt and any other text to that id.
        auto optionalOf = [](const QString& s) { return s.isEmpty() ? std::nullopt : std::optional<QString>(s); };
        Profile p = Profile::create("x");
        p.activeControllerId = optionalOf(current);
        const Profile copy
            = p.copyWith({ .activeControllerId = optionalOf(given), .clearActiveIf = optionalOf(clearIf) });
        QCOMPARE(copy.activeControllerId, optionalOf(expected));
        QCOMPARE(copy.id, p.id);
    }

    void copyWithKeepsWhatIsNotGiven()
    {
        auto binding
            = std::make_shared<const CloudProfileBinding>(CloudProfileBinding::fromJson(Json::parse(bindingJson)));
        Profile p = withControllers({ "a" }, "a").copyWith({ .cloud = binding, .lastUsedAt = local(1, 2, 3, 4) });
        const Profile renamed = p.copyWith({ .name = "Bar" });
        QCOMPARE(renamed.name, QStringLiteral("Bar"));
        // The shared binding pointer itself is kept, so the pointers compare equal.
        QCOMPARE(renamed.cloud, binding);
        QCOMPARE(renamed.lastUsedAt, p.lastUsedAt);
        QCOMPARE(renamed.controllers, p.controllers);
        QCOMPARE(renamed.activeControllerId, p.activeControllerId);
        // withoutCloud clears only the binding; lastUsedAt stays.
        QVERIFY(!p.withoutCloud().cloud);
        QCOMPARE(p.withoutCloud().lastUsedAt, p.lastUsedAt);
    }

    void controllerListOperations()
    {
        Profile p = withControllers({ "a", "b", "c" }, "b");
        SavedController b2 = controller("b");
        b2.name = "renamed";
        // A controller with an existing id replaces it in place and keeps the order, while a new
        // id is appended at the end.
        const Profile replaced = p.withController(b2);
        QCOMPARE(idsOf(replaced), QStringList({ "a", "b", "c" }));
        QCOMPARE(replaced.controllers[1].name, QStringLiteral("renamed"));
        QCOMPARE(idsOf(p.withController(controller("d"))), QStringList({ "a", "b", "c", "d" }));

        // Removing the active controller also clears activeControllerId; removing any other keeps
        // it.
        QCOMPARE(p.withoutController("b").activeControllerId, std::nullopt);
        QCOMPARE(idsOf(p.withoutController("b")), QStringList({ "a", "c" }));
        QCOMPARE(p.withoutController("a").activeControllerId, std::optional<QString>("b"));

        // Removal drops every controller with that id, duplicates included.
        Profile duplicated = p;
        duplicated.controllers.append(controller("a"));
        QCOMPARE(idsOf(duplicated.withoutController("a")), QStringList({ "b", "c" }));

        QVERIFY(p.contains("c"));
        QVERIFY(!p.contains("x"));
    }

    void activeController()
    {
        // With an empty list there is no active controller; otherwise it is the one with the
        // active id, or the first when the id is unknown or unset.
        QCOMPARE(withControllers({}, "a").activeController(), std::nullopt);
        QCOMPARE(withControllers({ "a", "b" }, "b").activeController()->id, QStringLiteral("b"));
        QCOMPARE(withControllers({ "a", "b" }, "gone").activeController()->id, QStringLiteral("a"));
        QCOMPARE(withControllers({ "a", "b" }, std::nullopt).activeController()->id, QStringLiteral("a"));
    }

    void equality()
    {
        const Profile p = withControllers({ "a", "b" }, "a");
        QCOMPARE(p, p.copyWith({}));
        // Equal profiles must hash equally.
        QCOMPARE(qHash(p), qHash(p.copyWith({})));
        QVERIFY(!(p == p.copyWith({ .proxySync = true })));
        // Controller order takes part in equality.
        QVERIFY(!(p == p.copyWith({ .controllers = QList<SavedController>({ p.controllers[1], p.controllers[0] }) })));
        const auto binding = CloudProfileBinding::fromJson(Json::parse(bindingJson));
        const Profile linked = p.copyWith({ .cloud = std::make_shared<const CloudProfileBinding>(binding) });
        QCOMPARE(linked, linked.copyWith({}));
        // Two separate pointers to equal bindings make the profiles unequal, whereas a copy that
        // keeps the same pointer stays equal.
        QVERIFY(!(linked == p.copyWith({ .cloud = std::make_shared<const CloudProfileBinding>(binding) })));

        SavedController c = controller("a");
        SavedController d = c;
        QCOMPARE(qHash(c), qHash(d));
        // lastUsedAt takes part in controller equality.
        d.lastUsedAt = local(1, 1, 1, 1);
        QVERIFY(!(c == d));
        QCOMPARE(c.copyWith(QString("ff")).certFingerprint, std::optional<QString>("ff"));
        // copyWith on a controller sets the fingerprint, and nullopt removes it again, giving back
        // the original.
        QCOMPARE(c.copyWith(QString("ff")).copyWith(std::nullopt), c);
    }
};

QTEST_GUILESS_MAIN(ProfileTest)
#include "tst_profile.moc"
