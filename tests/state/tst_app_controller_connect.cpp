/*
 * Drives AppController's connect paths against the fake controller server and profile store that
 * AppControllerFixture provides. It checks the published state, the requests made, whether clients
 * were closed and which profiles were stored. Table rows cover proxy detection, site listing and
 * selection. The interleaving rows hold either a request or the profile save, so a second action
 * happens while the connect waits. Tasks either run to completion through runTask, or are left
 * suspended while spinUntil polls for a condition.
 */
#include "state/app_controller.h"

#include "models/cloud_profile_binding.h"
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

// Keeps only the ids, in list order, so whole site lists can be compared as strings.
QStringList siteIds(const QList<Site>& sites)
{
    QStringList ids;
    for (const Site& site : sites)
        ids << site.id;
    return ids;
}

// Both lists start with "default", so oneSite and twoSites differ only in the second site.
const QByteArray twoSites = R"({"data":[{"id":"default","name":"Main"},{"id":"s2","name":"Annex"}]})";
const QByteArray oneSite = R"({"data":[{"id":"default","name":"Main"}]})";

// Every connect here goes to host "c1" with key "key-1". Parameters are taken by value, so the
// coroutine holds its own copy of the controller.
QCoro::Task<void> connectC1(std::shared_ptr<AppController> app, bool viaProxy = false, QString name = "Office")
{
    co_await app->connect("c1", "key-1", viaProxy, name);
}

} // namespace

class AppControllerConnectTest : public QObject {
    Q_OBJECT
private slots:
    void outcomes_data()
    {
        QTest::addColumn<QByteArray>("info"); // empty: not a proxy
        QTest::addColumn<QByteArray>("configuration"); // empty: none (404)
        QTest::addColumn<QByteArray>("sites");
        QTest::addColumn<bool>("viaProxy");
        QTest::addColumn<QStringList>("expectedSites");
        QTest::addColumn<QString>("expectedSelected"); // empty: none
        QTest::addColumn<QString>("expectedError"); // empty: connected
        QTest::addColumn<QStringList>("expectedRequests");

        // In each direct row, the proxy info probe comes first, then /sites is requested twice.
        // Proxied rows probe info and then read the configuration.
        const QStringList direct { "GET c1 /proxy/info", "GET c1 /sites", "GET c1 /sites" };
        const QStringList proxied { "GET c1 /proxy/info", "GET c1 /proxy/config" };
        QTest::newRow("one site is selected")
            << QByteArray() << QByteArray() << oneSite << false << QStringList { "default" } << "default"
            << "" << direct;
        QTest::newRow("of two sites none is")
            << QByteArray() << QByteArray() << twoSites << false << QStringList { "default", "s2" } << ""
            << "" << direct;
        // Asking for a proxy without one answering stops after the two proxy requests, with the
        // error shown and nothing stored.
        QTest::newRow("a plain controller asked as proxy")
            << QByteArray() << QByteArray() << oneSite << true << QStringList() << ""
            << "The server did not identify as a voucher proxy" << proxied;
        // The granted site "a" appears twice but is listed once. With two sites none is selected,
        // so no vouchers are requested.
        QTest::newRow("grants without sites:read name the sites")
            << proxyInfoJson() << proxyConfigurationJson({ "a", "b", "a" }, { "vouchers:read" }) << QByteArray()
            << false << QStringList { "a", "b" } << ""
            << "" << proxied;
        // Without the create scope the first visible tab is the list, which loads.
        QTest::newRow("one grant is selected")
            << proxyInfoJson() << proxyConfigurationJson({ "a" }, { "vouchers:read" }) << QByteArray() << false
            << QStringList { "a" } << "a"
            << "" << (proxied + QStringList { "GET c1 /sites/a/hotspot/vouchers" });
        // A wildcard grant lists no sites on its own, so nothing is selected or loaded.
        QTest::newRow("only the wildcard gives no sites")
            << proxyInfoJson() << proxyConfigurationJson({ "*" }, { "vouchers:read" }) << QByteArray() << false
            << QStringList() << ""
            << "" << proxied;
        // The configured default site "b" is selected, and its vouchers are requested.
        QTest::newRow("the managed default site is added and selected")
            << proxyInfoJson() << proxyConfigurationJson({ "a", "b" }, { "vouchers:read" }, "b") << QByteArray()
            << false << QStringList { "a", "b" } << "b"
            << "" << (proxied + QStringList { "GET c1 /sites/b/hotspot/vouchers" });
        // Without the info route but with a configuration, the /sites list is filtered down to the
        // granted "s2", which is selected as the only site.
        QTest::newRow("sites:read lists and filters by the grants")
            << QByteArray() << proxyConfigurationJson({ "s2" }, { "sites:read" }) << twoSites << true
            << QStringList { "s2" } << "s2"
            << "" << (proxied + QStringList { "GET c1 /sites", "GET c1 /sites" });
        // The configured default "gone" is not among the controller's sites, so the connect fails
        // after listing them.
        QTest::newRow("a default site the controller lacks")
            << proxyInfoJson() << proxyConfigurationJson({ "*" }, { "sites:read" }, "gone") << twoSites << false
            << QStringList() << ""
            << "The configured site is unavailable" << (proxied + QStringList { "GET c1 /sites", "GET c1 /sites" });
    }
    void outcomes()
    {
        QFETCH(QByteArray, info);
        QFETCH(QByteArray, configuration);
        QFETCH(QByteArray, sites);
        QFETCH(bool, viaProxy);
        QFETCH(QStringList, expectedSites);
        QFETCH(QString, expectedSelected);
        QFETCH(QString, expectedError);
        QFETCH(QStringList, expectedRequests);

        AppControllerFixture f;
        // A route is registered only when its column has a value, so the fake answers the missing
        // route its own way.
        if (!info.isEmpty())
            f.controller.on("c1", "/proxy/info", Reply::json(200, info));
        if (!configuration.isEmpty())
            f.controller.on("c1", "/proxy/config", Reply::json(200, configuration));
        f.controller.on("c1", "/sites", Reply::json(200, sites));
        // Voucher routes for "a" and "b" exist in every row; the expected requests show which rows
        // actually ask for them.
        for (const QString site : { "a", "b" })
            f.controller.on("c1", "/sites/" + site + "/hotspot/vouchers", Reply::json(200, R"({"data":[]})"));
        runTask(connectC1(f.app, viaProxy));
        // Selecting a site starts voucher loading that may outlast the connect task, so the checks
        // wait for it to finish.
        QVERIFY(spinUntil([&] { return !f.state().loadingVouchers; }));

        QCOMPARE(f.controller.requests, expectedRequests);
        QVERIFY(!f.state().connecting);
        // The connect's client is closed exactly when the row expects an error.
        QVERIFY(f.controller.clients.first()->isClosed() == !expectedError.isEmpty());
        if (!expectedError.isEmpty()) {
            QVERIFY(f.state().error);
            QCOMPARE(f.state().error->message, expectedError);
            QCOMPARE(f.state().screen, AppScreen::connect);
            QVERIFY(f.storedProfiles().isEmpty());
            return;
        }
        QVERIFY(!f.state().error);
        QCOMPARE(f.state().screen, AppScreen::home);
        QCOMPARE(siteIds(f.state().sites), expectedSites);
        QCOMPARE(f.state().selectedSite ? f.state().selectedSite->id : QString(), expectedSelected);
        // Whatever was asked, a host that speaks as a proxy is saved as one.
        const QList<Profile> stored = f.storedProfiles();
        QCOMPARE(stored.size(), 1);
        // The stored flag follows what the server answered: the "grants" rows ask with false yet
        // are stored as proxies, and the "sites:read" row asks with true.
        QCOMPARE(stored.first().controllers.first().viaProxy, !info.isEmpty() || !configuration.isEmpty());
        // The active controller id is the proxy integration URL built from the host.
        QCOMPARE(stored.first().activeControllerId, std::optional<QString>("https://c1/proxy/network/integration/v1"));
        QCOMPARE(f.state().selectedProfileId, std::optional<QString>(stored.first().id));
        QCOMPARE(f.state().profiles.size(), 1);
        // The profile in the state matches the stored one field for field, compared through its
        // JSON form.
        QCOMPARE(json::dump(f.state().profiles.first().toJson()), json::dump(stored.first().toJson()));
    }

    // What a second action does to a connect that waits at one of its requests or at its save.
    void interleavings_data()
    {
        QTest::addColumn<QString>("waitAt"); // "sites" or "save"
        QTest::addColumn<QString>("action");
        QTest::addColumn<AppScreen>("expectedScreen");
        QTest::addColumn<int>("expectedProfiles"); // in the state
        QTest::addColumn<int>("expectedStored");
        QTest::addColumn<int>("expectedClients");
        QTest::addColumn<bool>("newClientClosed");

        // Disconnecting while /sites is held leaves no profile anywhere. After the save, the
        // profile stays stored and in the state.
        QTest::newRow("disconnect before the save") << "sites"
                                                    << "disconnect" << AppScreen::connect << 0 << 0 << 1 << true;
        QTest::newRow("disconnect after the save") << "save"
                                                   << "disconnect" << AppScreen::connect << 1 << 1 << 1 << true;
        // The second connect is refused, so the first finishes at home with its client open and
        // only one client made.
        QTest::newRow("a second connect is refused") << "sites"
                                                     << "connect" << AppScreen::home << 1 << 1 << 1 << false;
        QTest::newRow("disposal") << "sites"
                                  << "dispose" << AppScreen::connect << 0 << 0 << 1 << true;
        // After the save, disposal leaves the stored profile but clears the state.
        QTest::newRow("disposal after the save") << "save"
                                                 << "dispose" << AppScreen::connect << 0 << 1 << 1 << true;
    }
    void interleavings()
    {
        QFETCH(QString, waitAt);
        QFETCH(QString, action);
        QFETCH(AppScreen, expectedScreen);
        QFETCH(int, expectedProfiles);
        QFETCH(int, expectedStored);
        QFETCH(int, expectedClients);
        QFETCH(bool, newClientClosed);

        AppControllerFixture f;
        f.controller.on("c1", "/sites", Reply::json(200, oneSite));
        f.controller.on("c2", "/sites", Reply::json(200, oneSite));
        // Holding /sites suspends the connect at its request, and a closed gate suspends it at the
        // store write.
        if (waitAt == "sites")
            f.controller.hold("c1", "/sites");
        else
            f.profileValues->gate.close();
        bool done = false;
        // The coroutine is started but not awaited; it runs until it suspends at the held step,
        // and the flag shows when it ends. The flag lives in this test's frame, which outlasts the
        // wait below.
        [](std::shared_ptr<AppController> app, bool* done) -> QCoro::Task<void> {
            co_await connectC1(app);
            *done = true;
        }(f.app, &done);
        if (waitAt == "save") {
            QVERIFY(spinUntil([&] { return !f.profileValues->calls.isEmpty(); }));
        } else {
            // Exactly one request is held, so the connect is waiting at /sites.
            QVERIFY(spinUntil([&] { return f.controller.waiting() == 1; }));
        }
        QVERIFY(f.state().connecting);

        if (action == "disconnect")
            f.app->disconnect();
        else if (action == "dispose")
            f.app->dispose();
        else
            runTask(f.app->connect("c2", "key-2", false, "Other"));

        // Both the reply and the store are released, so the suspended connect can finish whichever
        // way it was held.
        f.controller.releaseAll();
        f.profileValues->gate.open();
        QVERIFY(spinUntil([&] { return done; }));
        QCOMPARE(f.state().screen, expectedScreen);
        // Only disposal may leave the connecting flag set.
        QVERIFY(!f.state().connecting || action == "dispose");
        QCOMPARE(f.state().profiles.size(), expectedProfiles);
        QCOMPARE(f.storedProfiles().size(), expectedStored);
        QCOMPARE(f.controller.clients.size(), expectedClients);
        QCOMPARE(f.controller.clients.first()->isClosed(), newClientClosed);
    }

    void aFailedConnectKeepsThePreviousConnection()
    {
        AppControllerFixture f;
        f.controller.on("c1", "/sites", Reply::json(200, twoSites));
        f.controller.on("c2", "/sites", Reply::json(401, "{}"));
        runTask(connectC1(f.app));
        runTask(f.app->connect("c2", "key-2", false, "Other"));

        // The failed second connect reports a 401 auth error, but the host, screen and sites are
        // still those of the first connection. Only the new client is closed.
        QCOMPARE(f.state().error->code, UnifiErrorCode::auth);
        QCOMPARE(f.state().error->status, std::optional<int>(401));
        QCOMPARE(f.state().host, QStringLiteral("c1"));
        QCOMPARE(f.state().screen, AppScreen::home);
        QCOMPARE(f.state().sites.size(), 2);
        QVERIFY(!f.controller.clients.at(0)->isClosed());
        QVERIFY(f.controller.clients.at(1)->isClosed());
    }

    void aThrowingClientFactoryEndsTheConnectLikeAnyFailure()
    {
        AppControllerFixture f;
        f.controller.on("c1", "/sites", Reply::json(200, oneSite));
        // The factory throws on the next call. The connect ends with a controller error and no
        // connecting flag, and a retry then succeeds.
        f.controller.failNextFactoryCall();
        runTask(connectC1(f.app));
        QVERIFY(!f.state().connecting);
        QVERIFY(f.state().error);
        QCOMPARE(f.state().error->code, UnifiErrorCode::fromController);
        runTask(connectC1(f.app));
        QCOMPARE(f.state().screen, AppScreen::home);
    }

    void aFailingStoreOutsideASetUpOnlyMarksTheSave()
    {
        AppControllerFixture f;
        f.controller.on("c1", "/sites", Reply::json(200, oneSite));
        // A failed write after a successful connect stays at home and only sets saveFailed, which
        // clearSaveNotice clears.
        f.profileValues->failNext("write", "disk full");
        runTask(connectC1(f.app));
        QCOMPARE(f.state().screen, AppScreen::home);
        QVERIFY(f.state().saveFailed);
        QVERIFY(!f.state().error);
        f.app->clearSaveNotice();
        QVERIFY(!f.state().saveFailed);
    }

    void aChangedCertificateBecomesTheWarning()
    {
        AppControllerFixture f;
        f.controller.on("c1", "/sites", Reply::json(200, oneSite));
        // The presented fingerprint "bbbb" differs from the saved "aaaa", so the connect stops
        // before any request and turns into a warning, not an error.
        f.controller.presentCertificate("c1", "bbbb");
        SavedController saved;
        saved.id = "id-1";
        saved.host = "c1";
        saved.apiKey = "key-1";
        saved.certFingerprint = "aaaa";
        runTask(f.app->connectController(saved));

        QVERIFY(f.state().certificateWarning);
        QCOMPARE(f.state().certificateWarning->host, QStringLiteral("c1"));
        QCOMPARE(f.state().certificateWarning->expectedFingerprint, QStringLiteral("aaaa"));
        QCOMPARE(f.state().certificateWarning->presentedFingerprint, QStringLiteral("bbbb"));
        QVERIFY(!f.state().error);
        QVERIFY(!f.state().connecting);
        QVERIFY(f.controller.requests.isEmpty());
        QVERIFY(f.controller.clients.first()->isClosed());
    }

    void anEmptyNameBecomesTheHost()
    {
        AppControllerFixture f;
        f.controller.on("c1", "/sites", Reply::json(200, oneSite));
        f.controller.presentCertificate("c1", "cccc");
        // A name of only spaces counts as empty, so both the profile and its controller are named
        // after the host.
        runTask(connectC1(f.app, false, "  "));
        const Profile stored = f.storedProfiles().first();
        QCOMPARE(stored.name, QStringLiteral("c1"));
        QCOMPARE(stored.controllers.first().name, QStringLiteral("c1"));
        // First use of an untrusted certificate pins it.
        QCOMPARE(stored.controllers.first().certFingerprint, std::optional<QString>("cccc"));
    }

    void connectProfileTakesOneOfThreePaths()
    {
        AppControllerFixture f;
        f.controller.on("c1", "/sites", Reply::json(200, oneSite));

        // Without controllers: the add-controller set-up of that profile.
        const Profile empty = Profile::create("Empty");
        runTask(f.profiles->upsert(empty));
        runTask(f.app->loadProfiles());
        // A profile with no controllers opens the add-controller set-up for that existing profile,
        // and its id is also written as the stored selection.
        runTask(f.app->connectProfile(empty));
        QCOMPARE(f.state().screen, AppScreen::addController);
        QCOMPARE(f.state().selectedProfileId, std::optional<QString>(empty.id));
        QVERIFY(f.state().setup);
        QVERIFY(!f.state().setup->isNewProfile);
        QCOMPARE(f.state().setup->profile.id, empty.id);
        QCOMPARE(runTask(f.profiles->selectedId()), std::optional<QString>(empty.id));

        // With an active controller: connects it into the profile.
        SavedController saved;
        saved.id = "https://c1/proxy/network/integration/v1";
        saved.name = "Office";
        saved.host = "c1";
        saved.apiKey = "key-1";
        const Profile withController = empty.withController(saved);
        // The active controller is connected into the same profile, so the selected id is
        // unchanged.
        runTask(f.app->connectProfile(withController));
        QCOMPARE(f.state().screen, AppScreen::home);
        QCOMPARE(f.state().selectedProfileId, std::optional<QString>(empty.id));

        // Shared through the cloud: a failed refresh disconnects with the cloud error.
        auto binding = std::make_shared<CloudProfileBinding>();
        binding->owner = false;
        const Profile member = withController.copyWith({ .cloud = binding });
        runTask(f.app->connectProfile(member));
        QCOMPARE(f.vault->refreshes, 1);
        QCOMPARE(f.state().screen, AppScreen::connect);
        QVERIFY(!f.state().connecting);
        QCOMPARE(f.state().error->code, UnifiErrorCode::proxyPolicy);
        QCOMPARE(f.state().error->message, QStringLiteral("Cloud configuration unavailable"));
    }

    void siteAndTabSelection()
    {
        AppControllerFixture f;
        f.controller.on("c1", "/sites", Reply::json(200, twoSites));
        runTask(connectC1(f.app));
        // A site that is not in the listed sites clears the selection instead of being chosen.
        f.app->selectSite(Site { "elsewhere", "Elsewhere" });
        QVERIFY(!f.state().selectedSite);
        f.app->selectSite(Site { "s2", "Annex" });
        QCOMPARE(f.state().selectedSite->id, QStringLiteral("s2"));

        f.app->selectTab(HomeTab::controllers);
        QCOMPARE(f.state().tab, HomeTab::controllers);
        f.app->openSettings();
        QVERIFY(f.state().settingsOpen);
        // Disconnecting closes the settings and empties the sites, but keeps the chosen tab.
        f.app->disconnect();
        QVERIFY(!f.state().settingsOpen);
        QCOMPARE(f.state().tab, HomeTab::controllers);
        QVERIFY(f.state().sites.isEmpty());
        QVERIFY(f.controller.clients.first()->isClosed());
    }

    void loadProfilesReadsListAndSelection()
    {
        AppControllerFixture f;
        const Profile profile = Profile::create("Shop");
        runTask(f.profiles->upsert(profile));
        runTask(f.profiles->setSelectedId(profile.id));
        runTask(f.app->loadProfiles());
        QCOMPARE(f.state().profiles, QList<Profile> { profile });
        QCOMPARE(f.state().selectedProfileId, std::optional<QString>(profile.id));

        // When the store read fails, loadProfiles publishes no new state at all, so the state
        // count stays the same.
        f.profileValues->failNext("read", "locked");
        const qsizetype published = f.states.size();
        runTask(f.app->loadProfiles());
        QCOMPARE(f.states.size(), published);
    }
};

QTEST_GUILESS_MAIN(AppControllerConnectTest)
#include "tst_app_controller_connect.moc"
