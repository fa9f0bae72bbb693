/*
 * Tests the WiFi side of AppController against a fake controller and in-memory value stores. Each
 * test builds an AppControllerFixture, serves controller "c1" with the single site "default",
 * connects, and seeds the WiFi password store under the scope of "c1". It then runs a load or a
 * change and checks the published state, the stored values and how many WiFi listings were
 * requested. The cases cover merging the controller's broadcasts with hand-entered networks,
 * overrides and open marks, unreadable stored values, hiding networks, loads overtaken by other
 * events, visibility switching and proxy connections, where every WiFi call does nothing.
 */
#include "state/app_controller.h"

#include "api/controller_url.h"
#include "api/unifi_error.h"
#include "support/app_controller_fixture.h"
#include "support/run_task.h"
#include "support/spin_until.h"

#include <QTest>

using testsupport::AppControllerFixture;
using testsupport::FakeController;
using testsupport::proxyConfigurationJson;
using testsupport::proxyInfoJson;
using testsupport::runTask;
using testsupport::spinUntil;
using Reply = FakeController::Reply;

namespace {

// The broadcast listing of site "default"; wifiListings counts GETs of exactly this path.
const QString wifiPath = QStringLiteral("/sites/default/wifi/broadcasts");

// One controller with one site, so that connecting selects it.
void serveController(AppControllerFixture& f, const QByteArray& wifi = {})
{
    f.controller.controllerWithSites("c1", { { "default", "Main" } });
    // With no body, no route is registered for wifiPath, which the merge rows use to model a
    // controller without a WiFi list endpoint.
    if (!wifi.isEmpty())
        f.controller.on("c1", wifiPath, Reply::json(200, wifi));
}

QCoro::Task<void> connectC1(std::shared_ptr<AppController> app, ConnectOptions options = {})
{
    // Extra options are passed through unchanged, such as the administrator credentials in
    // theActiveControllersAdministratorSignsIn.
    co_await app->connect("c1", "key-1", false, "Office", std::nullopt, std::move(options));
}

QString scope()
{
    // The store scope for "c1". The app writes under the same scope, since storedChanges reads the
    // app's writes back through it.
    return controllerIdFor("c1");
}

// "name|password|open|manual", password "-" for none.
QStringList described(const QList<WifiNetwork>& networks)
{
    // For example, a controller network without a password that is marked open reads
    // "Guest|-|open|controller". Only a missing password becomes "-"; an empty string stays empty.
    QStringList lines;
    for (const WifiNetwork& network : networks) {
        lines << QStringLiteral("%1|%2|%3|%4")
                     .arg(network.name, network.password.value_or("-"), network.open ? "open" : "secured",
                         network.manual ? "manual" : "controller");
    }
    return lines;
}

int wifiListings(const AppControllerFixture& f)
{
    // Counts each matching entry in the request log, so a second load of the same list adds one.
    return int(f.controller.requests.count(QStringLiteral("GET c1 ") + wifiPath));
}

// "ssid=password" pairs.
QCoro::Task<void> store(
    std::shared_ptr<WifiPasswordStore> wifi, QString scope, QStringList manual, QStringList overrides, QStringList open)
{
    // Manual entries, then overrides, then open marks are written in turn, each awaited, so a
    // later write sees the earlier ones. "Annex=" splits into "Annex" and an empty password.
    for (const QString& pair : manual) {
        const QStringList parts = pair.split(u'=');
        co_await wifi->addManual(scope, parts[0], parts[1]);
    }
    for (const QString& pair : overrides) {
        const QStringList parts = pair.split(u'=');
        co_await wifi->setOverride(scope, parts[0], parts[1]);
    }
    for (const QString& ssid : open)
        co_await wifi->setNetworkOpen(scope, ssid, true);
}

} // namespace

// The per-test fixture is built inside each slot, so no state carries over between rows.
class AppControllerWifiTest : public QObject {
    Q_OBJECT
private slots:
    void merge_data()
    {
        QTest::addColumn<QByteArray>("controllerNetworks"); // empty: no WiFi endpoint at all
        QTest::addColumn<QStringList>("manual");
        QTest::addColumn<QStringList>("overrides");
        QTest::addColumn<QStringList>("open");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("expectedError");

        // One broadcast, Guest, which carries its own passphrase.
        const QByteArray guest = R"({"data":[{"id":"w1","name":"Guest","x_passphrase":"from-controller"}]})";
        QTest::newRow("the controller's own password")
            << guest << QStringList() << QStringList() << QStringList()
            << QStringList { "Guest|from-controller|secured|controller" } << "";
        // The hand-entered "GUEST" merges into the controller's Guest, so no manual line appears,
        // and the lower-case override "guest" still supplies the password.
        QTest::newRow("a hand-entered SSID in other case is the controller's, with the override of either case")
            << guest << QStringList { "GUEST=typed" } << QStringList { "guest=stored" } << QStringList()
            << QStringList { "Guest|stored|secured|controller" } << "";
        // Overrides match the SSID regardless of case, but open marks must match it exactly, so
        // Guest stays secured here.
        QTest::newRow("an override in capitals applies, an open mark in capitals does not")
            << guest << QStringList() << QStringList { "GUEST=stored" } << QStringList { "GUEST" }
            << QStringList { "Guest|stored|secured|controller" } << "";
        // An open mark does not remove the controller's password; the line shows both.
        QTest::newRow("an open mark of the exact SSID applies")
            << guest << QStringList() << QStringList() << QStringList { "Guest" }
            << QStringList { "Guest|from-controller|open|controller" } << "";
        // Both overrides are written in order, and the one stored last, "GUEST=second", is shown.
        QTest::newRow("of two overrides differing in case the later wins")
            << guest << QStringList() << QStringList { "Guest=first", "GUEST=second" } << QStringList()
            << QStringList { "Guest|second|secured|controller" } << "";
        // Controller networks come first and hand-entered ones follow in entry order. Annex is
        // stored with an empty password, and the override "annex" fills it in as a1.
        QTest::newRow("hand-entered networks follow, the first of a name kept")
            << guest << QStringList { "Lobby=l1", "Annex=" } << QStringList { "annex=a1" } << QStringList { "Lobby" }
            << QStringList { "Guest|from-controller|secured|controller", "Lobby|l1|open|manual",
                   "Annex|a1|secured|manual" }
            << "";
        // The hand-entered list survives the failed listing, with the error beside it.
        QTest::newRow("no WiFi endpoint still shows the hand-entered networks")
            << QByteArray() << QStringList { "Lobby=l1" } << QStringList() << QStringList()
            << QStringList { "Lobby|l1|secured|manual" } << "No WiFi list endpoint on this controller";
    }
    void merge()
    {
        QFETCH(QByteArray, controllerNetworks);
        QFETCH(QStringList, manual);
        QFETCH(QStringList, overrides);
        QFETCH(QStringList, open);
        QFETCH(QStringList, expected);
        QFETCH(QString, expectedError);

        AppControllerFixture f;
        serveController(f, controllerNetworks);
        runTask(connectC1(f.app));
        // Seeding follows the connect and precedes the load, so the load reads the seeded values.
        runTask(store(f.wifi, scope(), manual, overrides, open));
        runTask(f.app->loadWifiNetworks());

        QCOMPARE(described(f.state().wifiNetworks), expected);
        QVERIFY(!f.state().loadingWifi);
        // Only a prefix of the error message, as long as expectedError, is compared, so the real
        // message may carry more after it.
        QCOMPARE(
            f.state().wifiError ? f.state().wifiError->message.left(expectedError.size()) : QString(), expectedError);
    }

    // The hidden set is the one read that counts; the others are extras that fail silently, taking
    // the reads after them along.
    void storeFailures_data()
    {
        QTest::addColumn<QString>("unreadable"); // the stored value made unreadable
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("expectedError");
        QTest::addColumn<int>("expectedListings");

        // The scoped key of the hidden set. The rows use it to make that value unreadable.
        const QString hidden = SecureWifiPasswordStore::hiddenKey(scope());
        QTest::newRow("hidden set") << hidden << QStringList() << true << 0;
        // A sentinel rather than a key: storeFailures stores a JSON object under the real hidden
        // key instead of broken text.
        QTest::newRow("hidden set of another type") << "hidden-object" << QStringList() << true << 0;
        // Overrides are read before the manual networks and open marks, so once they fail, Lobby
        // and its open mark vanish too and Guest loses o1. The listing still runs, with no error.
        QTest::newRow("overrides: the rest counts as empty too")
            << "wifi_password_overrides" << QStringList { "Guest|-|secured|controller" } << false << 1;
        // Manual networks fail after the overrides were read, so Guest keeps o1 while Lobby and
        // its open mark are lost.
        QTest::newRow("manual networks: the open set counts as empty too")
            << "wifi_manual_networks" << QStringList { "Guest|o1|secured|controller" } << false << 1;
        // Only the open marks are lost, so Lobby shows as secured.
        QTest::newRow("open set") << SecureWifiPasswordStore::openKey(scope())
                                  << QStringList { "Guest|o1|secured|controller", "Lobby|l1|secured|manual" } << false
                                  << 1;
    }
    void storeFailures()
    {
        QFETCH(QString, unreadable);
        QFETCH(QStringList, expected);
        QFETCH(bool, expectedError);
        QFETCH(int, expectedListings);

        AppControllerFixture f;
        serveController(f, R"({"data":[{"id":"w1","name":"Guest"}]})");
        runTask(connectC1(f.app));
        runTask(store(f.wifi, scope(), { "Lobby=l1" }, { "Guest=o1" }, { "Lobby" }));
        // Valid JSON of the wrong shape under the hidden key, to show that shape is checked and
        // not only syntax.
        if (unreadable == QLatin1String("hidden-object"))
            f.wifiValues->values.insert(SecureWifiPasswordStore::hiddenKey(scope()), R"({"Guest":true})");
        else
            f.wifiValues->values.insert(unreadable, QStringLiteral("not json {"));
        // For the two hidden-set rows the load stops before any listing request, which
        // expectedListings 0 checks.
        runTask(f.app->loadWifiNetworks());

        QCOMPARE(described(f.state().wifiNetworks), expected);
        QVERIFY(!f.state().loadingWifi);
        QCOMPARE(bool(f.state().wifiError), expectedError);
        QCOMPARE(wifiListings(f), expectedListings);
    }

    void theActiveControllersAdministratorSignsIn()
    {
        AppControllerFixture f;
        serveController(f);
        // Credentials in the options make the load sign in to the console first. Since the fake
        // serves no login route, the login is refused and the listing is never requested.
        runTask(connectC1(f.app, { .username = "admin", .password = "secret" }));
        runTask(store(f.wifi, scope(), { "Lobby=l1" }, {}, {}));
        runTask(f.app->loadWifiNetworks());

        // The console refuses the login; the hand-entered network stays with the error beside it.
        QVERIFY(f.controller.requests.contains("POST c1 /api/auth/login"));
        QCOMPARE(wifiListings(f), 0);
        QCOMPARE(described(f.state().wifiNetworks), QStringList { "Lobby|l1|secured|manual" });
        QVERIFY(f.state().wifiError);
    }

    void aHideDuringALoadSurvivesIt()
    {
        AppControllerFixture f;
        serveController(f, R"({"data":[{"id":"w1","name":"Guest"}]})");
        runTask(connectC1(f.app));
        // Closing the gate holds the load's hidden-set read until open() below, so the hide can
        // land while the load is suspended.
        f.heldWifi->hiddenReads.close();
        QCoro::Task<void> load = f.app->loadWifiNetworks();
        // The loading flag is already published while the load is suspended.
        QVERIFY(f.state().loadingWifi);

        // The load has read the empty set and waits; the hide is newer.
        runTask(f.app->setWifiNetworkHidden("Guest", true));
        QCOMPARE(f.state().hiddenWifiSsids, QSet<QString> { "Guest" });
        f.heldWifi->hiddenReads.open();
        runTask(std::move(load));

        // The finished load does not overwrite the newer hide with the empty set it read.
        QCOMPARE(f.state().hiddenWifiSsids, QSet<QString> { "Guest" });
        QCOMPARE(described(f.state().wifiNetworks), QStringList { "Guest|-|secured|controller" });
        // Guest is still listed in wifiNetworks but filtered out of the visible list because it is
        // hidden.
        QVERIFY(f.state().visibleWifiNetworks().isEmpty());
        QVERIFY(!f.state().loadingWifi);
    }

    void aLoadForAnotherSituationIsDropped_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("WiFi switched off") << "hide WiFi";
        QTest::newRow("disconnected") << "disconnect";
        QTest::newRow("disposed") << "dispose";
    }
    void aLoadForAnotherSituationIsDropped()
    {
        QFETCH(QString, meanwhile);
        AppControllerFixture f;
        serveController(f, R"({"data":[{"id":"w1","name":"Guest"}]})");
        runTask(connectC1(f.app));
        // Holding the route keeps the listing pending until releaseAll, so the interruption falls
        // mid-request.
        f.controller.hold("c1", wifiPath);
        QCoro::Task<void> load = f.app->loadWifiNetworks();
        // Waits until the GET is actually in flight; interrupting earlier would test a different
        // path.
        QVERIFY(spinUntil([&] { return f.controller.waiting() == 1; }));

        if (meanwhile == QLatin1String("hide WiFi"))
            runTask(f.app->setWifiVisible(false));
        else if (meanwhile == QLatin1String("disconnect"))
            f.app->disconnect();
        else
            f.app->dispose();
        f.controller.releaseAll();
        runTask(std::move(load));

        // The late reply is discarded: no networks and no error reach the state.
        QVERIFY(f.state().wifiNetworks.isEmpty());
        QVERIFY(!f.state().wifiError);
    }

    void hidingAndShowing()
    {
        AppControllerFixture f;
        serveController(f);
        runTask(connectC1(f.app));
        runTask(f.app->setWifiNetworkHidden("Guest", true));
        runTask(f.app->setWifiNetworkHidden("Lobby", true));
        runTask(f.app->setWifiNetworkHidden("Guest", false));
        // Trace: hide Guest, hide Lobby, show Guest leaves {Lobby}, both in state and in the
        // store.
        QCOMPARE(f.state().hiddenWifiSsids, QSet<QString> { "Lobby" });
        QCOMPARE(runTask(f.wifi->hiddenNetworks(scope())), QSet<QString> { "Lobby" });

        // A failed write is a full error, not the save notice, and the set stays.
        f.wifiValues->failNext("write", "disk full");
        runTask(f.app->setWifiNetworkHidden("Annex", true));
        QCOMPARE(f.state().hiddenWifiSsids, QSet<QString> { "Lobby" });
        QVERIFY(f.state().error);
        QCOMPARE(f.state().error->message, QStringLiteral("disk full"));
        QVERIFY(!f.state().saveFailed);
    }

    // Each change is stored for the active controller and the list reloaded, also after a failed write.
    void storedChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("failWrite");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("expectedOverrides");
        QTest::addColumn<QStringList>("expectedOpen");

        // Before each change: Guest from the controller and Lobby entered by hand, both marked open,
        // Lobby with a stored password over its own.
        const QStringList before { "Guest|-|open|controller", "Lobby|ov|open|manual" };
        QTest::newRow("clearing an open mark")
            << "open Guest off" << false << QStringList { "Guest|-|secured|controller", "Lobby|ov|open|manual" }
            << QStringList { "Lobby=ov" } << QStringList { "Lobby" };
        QTest::newRow("a password clears the open mark")
            << "password Guest new" << false << QStringList { "Guest|new|secured|controller", "Lobby|ov|open|manual" }
            << QStringList { "Lobby=ov", "Guest=new" } << QStringList { "Lobby" };
        QTest::newRow("an empty password removes the stored one and keeps the mark")
            << "password Lobby " << false << QStringList { "Guest|-|open|controller", "Lobby|l1|open|manual" }
            << QStringList() << QStringList { "Guest", "Lobby" };
        QTest::newRow("a hand-entered network: SSID trimmed, password as typed")
            << "add  Annex  | a 1 " << false << (before + QStringList { "Annex| a 1 |secured|manual" })
            << QStringList { "Lobby=ov" } << QStringList { "Guest", "Lobby" };
        QTest::newRow("removing a hand-entered network clears its open mark")
            << "remove Lobby" << false << QStringList { "Guest|-|open|controller" } << QStringList { "Lobby=ov" }
            << QStringList { "Guest" };
        QTest::newRow("a failed write still reloads")
            << "password Guest new" << true << before << QStringList { "Lobby=ov" } << QStringList { "Guest", "Lobby" };
    }
    void storedChanges()
    {
        QFETCH(QString, change);
        QFETCH(bool, failWrite);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, expectedOverrides);
        QFETCH(QStringList, expectedOpen);

        AppControllerFixture f;
        serveController(f, R"({"data":[{"id":"w1","name":"Guest"}]})");
        runTask(connectC1(f.app));
        runTask(store(f.wifi, scope(), { "Lobby=l1" }, { "Lobby=ov" }, { "Guest", "Lobby" }));
        runTask(f.app->loadWifiNetworks());
        // The baseline listing, so the check after the change proves exactly one reload.
        QCOMPARE(wifiListings(f), 1);

        if (failWrite)
            f.wifiValues->failNext("write", "disk full");
        // Drops the verb by splitting on single spaces. Empty fields are kept, so the doubled
        // spaces of the add row survive into the argument.
        const QString argument = change.section(u' ', 1);
        if (change.startsWith("open "))
            runTask(f.app->setWifiOpen(argument.section(u' ', 0, 0), argument.endsWith("on")));
        else if (change.startsWith("password "))
            runTask(f.app->setWifiPassword(argument.section(u' ', 0, 0), argument.section(u' ', 1)));
        else if (change.startsWith("add "))
            runTask(f.app->addManualWifi(argument.section(u'|', 0, 0), argument.section(u'|', 1)));
        else
            runTask(f.app->removeManualWifi(argument));

        QCOMPARE(wifiListings(f), 2);
        QCOMPARE(f.state().saveFailed, failWrite);
        QCOMPARE(described(f.state().wifiNetworks), expected);
        QStringList overrides;
        // The overrides come back as SSID and password pairs, compared in their returned order.
        for (const auto& [ssid, password] : runTask(f.wifi->overrides(scope())))
            overrides << ssid + u'=' + password;
        QCOMPARE(overrides, expectedOverrides);
        QStringList open = runTask(f.wifi->openNetworks(scope())).values();
        // Sorted because the open set has no defined order.
        open.sort();
        QCOMPARE(open, expectedOpen);
    }

    void aBlankHandEnteredSsidStoresNothing()
    {
        AppControllerFixture f;
        serveController(f);
        runTask(connectC1(f.app));
        // Clearing the call log and counting the published states lets the test prove that a blank
        // SSID causes no store call and no new state.
        f.wifiValues->calls.clear();
        const int published = int(f.states.size());
        runTask(f.app->addManualWifi("   ", "pw"));
        QVERIFY(f.wifiValues->calls.isEmpty());
        QCOMPARE(int(f.states.size()), published);
    }

    void switchingWifiOffAndOn()
    {
        AppControllerFixture f;
        serveController(f, R"({"data":[{"id":"w1","name":"Guest"}]})");
        runTask(connectC1(f.app));
        // Selecting the WiFi tab starts a load by itself. spinUntil waits for its networks to
        // arrive.
        f.app->selectTab(HomeTab::wifi);
        QVERIFY(spinUntil([&] { return !f.state().wifiNetworks.isEmpty(); }));

        runTask(f.app->setWifiVisible(false));
        // The visibility is persisted as the text "false" under the setting "wifi_visible".
        QCOMPARE(f.settingsValues->values.value("wifi_visible"), QStringLiteral("false"));
        QVERIFY(!f.state().wifiVisible);
        // Hiding WiFi moves the user off the WiFi tab to the create tab and clears the list.
        QCOMPARE(f.state().tab, HomeTab::create);
        QVERIFY(f.state().wifiNetworks.isEmpty());
        QVERIFY(!f.state().loadingWifi);

        // On again: nothing is loaded until the tab asks.
        runTask(f.app->setWifiVisible(true));
        QVERIFY(f.state().wifiVisible);
        QVERIFY(f.state().wifiNetworks.isEmpty());
        // Still one listing: switching WiFi back on does not request the list again.
        QCOMPARE(wifiListings(f), 1);

        f.settingsValues->failNext("write", "disk full");
        runTask(f.app->setWifiVisible(false));
        // When the settings write fails, visibility stays on and the write's message becomes the
        // error.
        QVERIFY(f.state().wifiVisible);
        QVERIFY(f.state().error);
        QCOMPARE(f.state().error->message, QStringLiteral("disk full"));
    }

    void nothingHappensOnAProxyConnection()
    {
        AppControllerFixture f;
        // A proxy connection: the config grants site "default" with only "vouchers:read", so a
        // site is selected but WiFi is unavailable.
        f.controller.on("c1", "/proxy/info", Reply::json(200, proxyInfoJson()));
        f.controller.on(
            "c1", "/proxy/config", Reply::json(200, proxyConfigurationJson({ "default" }, { "vouchers:read" })));
        runTask(connectC1(f.app));
        QVERIFY(f.state().selectedSite);
        QVERIFY(!f.state().wifiAvailable());
        f.wifiValues->calls.clear();
        const int published = int(f.states.size());
        const int requests = int(f.controller.requests.size());

        runTask(f.app->loadWifiNetworks());
        runTask(f.app->setWifiNetworkHidden("Guest", true));
        runTask(f.app->setWifiOpen("Guest", true));
        runTask(f.app->setWifiPassword("Guest", "pw"));
        runTask(f.app->addManualWifi("Lobby", "pw"));
        runTask(f.app->removeManualWifi("Lobby"));

        // None of the six WiFi calls touches the store, the controller or the published state.
        QVERIFY(f.wifiValues->calls.isEmpty());
        QCOMPARE(int(f.controller.requests.size()), requests);
        QCOMPARE(int(f.states.size()), published);
    }
};

// Runs the slots with a core application and no GUI. The moc include below is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(AppControllerWifiTest)
#include "tst_app_controller_wifi.moc"
