/*
 * Exercises the AppController's periodic refresh of a proxy configuration against a fixture that
 * fakes the controller's HTTP replies and the refresh timers. Each test connects through the proxy
 * with connectProxy and scripts the next /proxy/config reply. It then triggers a refresh by
 * ticking the fake timer or by calling refreshProxyConfiguration, and checks the sites, selection,
 * voucher lists, tab, errors and the exact requests sent. Held replies keep a refresh in flight,
 * so the tests can show that one connection epoch runs at most one refresh, that a late result
 * from an older epoch is dropped, and that nothing refreshes while a connect is pending.
 */
#include "state/app_controller.h"

#include "support/app_controller_fixture.h"
#include "support/run_task.h"
#include "support/spin_until.h"
#include "support/voucher_replies.h"

#include <QTest>

using testsupport::allVoucherScopes;
using testsupport::AppControllerFixture;
using testsupport::FakeController;
using testsupport::proxyConfigurationJson;
using testsupport::proxyInfoJson;
using testsupport::runTask;
using testsupport::spinUntil;
using testsupport::vouchersJson;
using testsupport::vouchersPath;
using Reply = FakeController::Reply;

namespace {

// Reads the "revision" string of a configuration body so a test can tell which configuration the
// state holds. Configurations built without an explicit revision come back as r1, as the epoch
// test shows.
QString revisionOf(const QByteArray& config)
{
    return QString::fromStdString(Json::parse(config.toStdString())["revision"].get<std::string>());
}

// Scripts host c1's proxy info and configuration replies and connects through the proxy (the true
// argument). A failing QCOMPARE here returns only from this helper, so the caller keeps running,
// but the test is still marked failed.
void connectProxy(AppControllerFixture& f, const QByteArray& config)
{
    f.controller.on("c1", "/proxy/info", Reply::json(200, proxyInfoJson()));
    f.controller.on("c1", "/proxy/config", Reply::json(200, config));
    runTask(f.app->connect("c1", "key-1", true, "Proxy"));
    QCOMPARE(f.state().screen, AppScreen::home);
}

// Reduces sites to their ids so that QCOMPARE can compare whole lists and print them readably when
// they differ.
QStringList siteIds(const QList<Site>& sites)
{
    QStringList ids;
    for (const Site& site : sites)
        ids << site.id;
    return ids;
}

// Counts exact matches of a "METHOD host path" entry. The cast lets the result compare against
// plain int literals.
int count(const QStringList& requests, const QString& request)
{
    return int(requests.count(request));
}

// A one-voucher, 60-minute request, used wherever a test needs createVoucher to send a POST.
CreateVoucherRequest oneHour()
{
    CreateVoucherRequest request;
    request.name = "Guest";
    request.count = 1;
    request.timeLimitMinutes = 60;
    return request;
}

} // namespace

class AppControllerRefreshTest : public QObject {
    Q_OBJECT
private slots:
    // The refresh timer runs only while there is both a proxy configuration and a client. A plain
    // connect arms none. A proxy connect starts one with a 30000 ms period, and each tick sends
    // exactly one GET /proxy/config. Disconnect and dispose both stop the timer.
    void theTimerLivesWithAConfigurationAndAClient()
    {
        AppControllerFixture f;
        f.controller.on("plain", "/sites", Reply::json(200, R"({"data":[{"id":"a","name":"A"}]})"));
        runTask(f.app->connect("plain", "key-0", false, "Plain"));
        QVERIFY(f.timers.armed.isEmpty());

        connectProxy(f, proxyConfigurationJson({ "a" }, allVoucherScopes));
        QCOMPARE(f.timers.running().size(), 1);
        QCOMPARE(f.timers.running().first()->period, std::chrono::milliseconds(30000));

        // Cleared so that the comparison below sees only the request sent by the tick.
        f.controller.requests.clear();
        f.timers.tick();
        // The tick only starts the refresh; the test spins until the in-flight flag drops before
        // reading the requests.
        QVERIFY(spinUntil([&] { return !f.state().refreshingProxyConfiguration; }));
        QCOMPARE(f.controller.requests, QStringList { "GET c1 /proxy/config" });

        // A failed connect keeps the connection it replaced, and its refresh.
        runTask(f.app->connect("c2", "key-2", false, "Other"));
        // No reply is scripted for c2, so this connect ends in an error. The fake records two
        // armed timers, but only the one belonging to c1 is still running.
        QVERIFY(f.state().error);
        QCOMPARE(f.timers.armed.size(), 2);
        QCOMPARE(f.timers.running().size(), 1);

        f.app->disconnect();
        QVERIFY(f.timers.running().isEmpty());

        // Reconnecting starts exactly one timer again, and dispose must stop it just as disconnect
        // does.
        connectProxy(f, proxyConfigurationJson({ "a" }, allVoucherScopes));
        QCOMPARE(f.timers.running().size(), 1);
        f.app->dispose();
        QVERIFY(f.timers.running().isEmpty());
    }

    // Each row gives the configuration before the refresh, the site picked, the tab shown, the
    // refresh's HTTP status and the configuration it returns. It then gives what must follow. When
    // reloaded is set, exactly one GET of the expected site's vouchers is required. Otherwise
    // listKept requires the list from before the refresh, and without it the list must be empty.
    // Error rows keep the old configuration's revision.
    void outcomes_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("pick"); // empty: the site the connect chose
        QTest::addColumn<HomeTab>("tab");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QStringList>("expectedSites");
        QTest::addColumn<QString>("expectedSelected"); // empty: none
        QTest::addColumn<bool>("listKept");
        QTest::addColumn<bool>("createdKept");
        QTest::addColumn<bool>("reloaded");
        QTest::addColumn<HomeTab>("expectedTab");
        QTest::addColumn<QString>("expectedConfigurationError"); // empty: none

        // The same body serves as before and after in the unchanged row, so its revision does not
        // move and nothing is reloaded.
        const QByteArray ab = proxyConfigurationJson({ "a", "b" }, allVoucherScopes);
        const QStringList both { "a", "b" };
        QTest::newRow("unchanged") << ab << "a" << HomeTab::vouchers << 200 << ab << both << "a" << true << true
                                   << false << HomeTab::vouchers << "";
        QTest::newRow("a new revision empties and reloads the lists")
            << ab << "a" << HomeTab::vouchers << 200 << proxyConfigurationJson({ "a", "b" }, allVoucherScopes, {}, "r2")
            << both << "a" << false << false << true << HomeTab::vouchers << "";
        QTest::newRow("a new revision on the create tab loads nothing")
            << ab << "a" << HomeTab::create << 200 << proxyConfigurationJson({ "a", "b" }, allVoucherScopes, {}, "r2")
            << both << "a" << false << false << false << HomeTab::create << "";
        QTest::newRow("the selected site removed: the only one left is selected")
            << ab << "a" << HomeTab::vouchers << 200 << proxyConfigurationJson({ "b" }, allVoucherScopes)
            << QStringList { "b" } << "b" << false << false << true << HomeTab::vouchers << "";
        // With the selected site gone and two sites left, nothing is selected. The list empties
        // and no reload can be requested.
        QTest::newRow("the selected site removed: of two left none is selected")
            << proxyConfigurationJson({ "a", "b", "c" }, allVoucherScopes) << "a" << HomeTab::vouchers << 200
            << proxyConfigurationJson({ "b", "c" }, allVoucherScopes) << QStringList { "b", "c" } << "" << false
            << false << false << HomeTab::vouchers << "";
        QTest::newRow("the read scope withdrawn: the list goes, the result card stays, the tab moves")
            << ab << "a" << HomeTab::vouchers << 200
            << proxyConfigurationJson({ "a", "b" }, { "vouchers:create", "vouchers:revoke" }) << both << "a" << false
            << true << false << HomeTab::create << "";
        QTest::newRow("an unchanged default keeps the user's pick")
            << proxyConfigurationJson({ "a", "b" }, allVoucherScopes, "a") << "b" << HomeTab::vouchers << 200
            << proxyConfigurationJson({ "a", "b" }, allVoucherScopes, "a") << both << "b" << true << true << false
            << HomeTab::vouchers << "";
        QTest::newRow("a new default wins over the user's pick")
            << proxyConfigurationJson({ "a", "b", "c" }, allVoucherScopes, "a") << "b" << HomeTab::vouchers << 200
            << proxyConfigurationJson({ "a", "b", "c" }, allVoucherScopes, "c") << QStringList { "a", "b", "c" } << "c"
            << false << false << true << HomeTab::vouchers << "";
        // The fixture's /sites reply lists only a and c, so the default "gone" cannot be found.
        // The whole refresh is rejected and the earlier configuration, sites and lists remain.
        QTest::newRow("a default the controller lacks keeps the old configuration")
            << ab << "a" << HomeTab::vouchers << 200
            << proxyConfigurationJson({ "*" }, allVoucherScopes + QStringList { "sites:read" }, "gone") << both << "a"
            << true << true << false << HomeTab::vouchers << "The configured site is unavailable";
        // With sites:read, the site list comes from the controller's /sites reply (a and c) inside
        // the granted a and c. Because a stays selected, its list is kept rather than reloaded.
        QTest::newRow("sites:read lists the controller's sites within the grants")
            << ab << "a" << HomeTab::vouchers << 200
            << proxyConfigurationJson({ "a", "c" }, allVoucherScopes + QStringList { "sites:read" })
            << QStringList { "a", "c" } << "a" << true << true << false << HomeTab::vouchers << "";
        // The empty pick leaves the connect's own choice in place. A wildcard grant without
        // sites:read or a default yields no sites at all.
        QTest::newRow("only the wildcard and no default: no sites")
            << proxyConfigurationJson({ "a" }, allVoucherScopes) << "" << HomeTab::vouchers << 200
            << proxyConfigurationJson({ "*" }, allVoucherScopes) << QStringList() << "" << false << false << false
            << HomeTab::vouchers << "";
        // The 404, the unreadable 200 body and the 500 rows each map to their own configuration
        // error message, while everything else stays as it was.
        QTest::newRow("the configuration disappeared")
            << ab << "a" << HomeTab::vouchers << 404 << QByteArray("{}") << both << "a" << true << true << false
            << HomeTab::vouchers << "Proxy configuration disappeared";
        QTest::newRow("an unreadable configuration")
            << ab << "a" << HomeTab::vouchers << 200 << QByteArray("{}") << both << "a" << true << true << false
            << HomeTab::vouchers << "Invalid or unsupported proxy configuration";
        QTest::newRow("another HTTP failure")
            << ab << "a" << HomeTab::vouchers << 500 << QByteArray("{}") << both << "a" << true << true << false
            << HomeTab::vouchers << "Request failed (HTTP 500)";
    }
    // Runs one outcomes row. Every site answers GET with two vouchers named after it and POST with
    // one created voucher, so a reload can be recognised by the first id, for example "b1".
    void outcomes()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, pick);
        QFETCH(HomeTab, tab);
        QFETCH(int, status);
        QFETCH(QByteArray, after);
        QFETCH(QStringList, expectedSites);
        QFETCH(QString, expectedSelected);
        QFETCH(bool, listKept);
        QFETCH(bool, createdKept);
        QFETCH(bool, reloaded);
        QFETCH(HomeTab, expectedTab);
        QFETCH(QString, expectedConfigurationError);

        AppControllerFixture f;
        for (const QString site : { "a", "b", "c" }) {
            f.controller.on(
                "c1", "GET", vouchersPath(site), Reply::json(200, vouchersJson({ site + "1", site + "2" })));
            f.controller.on("c1", "POST", vouchersPath(site), Reply::json(200, vouchersJson({ site + "-new" })));
        }
        f.controller.on("c1", "/sites", Reply::json(200, R"({"data":[{"id":"a","name":"A"},{"id":"c","name":"C"}]})"));
        connectProxy(f, before);
        if (!pick.isEmpty())
            f.app->selectSite(Site { pick, pick });
        // The vouchers tab is selected first so the list is loaded before the refresh. A voucher
        // is then created, when a site is selected, so that the created card is not empty. Only
        // after that does the test switch to the row's tab.
        f.app->selectTab(HomeTab::vouchers);
        QVERIFY(spinUntil([&] { return !f.state().loadingVouchers; }));
        if (f.state().selectedSite)
            QVERIFY(runTask(f.app->createVoucher(oneHour())));
        f.app->selectTab(tab);
        QVERIFY(spinUntil([&] { return !f.state().loadingVouchers; }));
        // Snapshots compared against the state afterwards when a row expects the list or the
        // created card to be kept.
        const QList<Voucher> listBefore = f.state().allVouchers;
        const QList<Voucher> createdBefore = f.state().created;

        f.controller.on("c1", "/proxy/config", Reply::json(status, after));
        // Cleared after scripting the reply so the reload count covers only requests made by this
        // refresh.
        f.controller.requests.clear();
        runTask(f.app->refreshProxyConfiguration());
        // A reload started by the refresh can still be loading after the refresh task returns.
        QVERIFY(spinUntil([&] { return !f.state().loadingVouchers; }));

        QVERIFY(!f.state().refreshingProxyConfiguration);
        QCOMPARE(f.state().screen, AppScreen::home);
        QCOMPARE(siteIds(f.state().sites), expectedSites);
        QCOMPARE(f.state().selectedSite ? f.state().selectedSite->id : QString(), expectedSelected);
        // Exactly one matching GET counts as a reload. Zero does not, and neither would a
        // duplicate.
        const bool reloadRequested = count(f.controller.requests, "GET c1 " + vouchersPath(expectedSelected)) == 1;
        QCOMPARE(reloadRequested, reloaded);
        if (reloaded) {
            QCOMPARE(f.state().allVouchers.size(), 2);
            QCOMPARE(f.state().allVouchers.first().id, expectedSelected + "1");
        } else if (listKept) {
            QCOMPARE(f.state().allVouchers, listBefore);
        } else {
            QVERIFY(f.state().allVouchers.isEmpty());
        }
        QCOMPARE(f.state().created, createdKept ? createdBefore : QList<Voucher>());
        QCOMPARE(f.state().tab, expectedTab);
        if (expectedConfigurationError.isEmpty()) {
            QVERIFY(!f.state().proxyConfigurationError);
            // On success the state holds the new revision. On an error it keeps the revision from
            // before, and the general error stays unset either way.
            QCOMPARE(f.state().proxyConfiguration->revision, revisionOf(after));
        } else {
            QVERIFY(f.state().proxyConfigurationError);
            QCOMPARE(f.state().proxyConfigurationError->message, expectedConfigurationError);
            QCOMPARE(f.state().proxyConfiguration->revision, revisionOf(before));
        }
        QVERIFY(!f.state().error);
    }

    // A refresh answered with 404 sets a configuration error, which withdraws both the create and
    // revoke permissions. createVoucher then fails with a proxyPolicy error. The requests are
    // never cleared, so the final count of one POST also proves that the blocked attempt sent
    // none.
    void aFailedRefreshBlocksCreatingUntilOneSucceeds()
    {
        AppControllerFixture f;
        f.controller.on("c1", "POST", vouchersPath("a"), Reply::json(200, vouchersJson({ "n1" })));
        const QByteArray config = proxyConfigurationJson({ "a" }, allVoucherScopes);
        connectProxy(f, config);
        f.controller.on("c1", "/proxy/config", Reply::json(404, "{}"));
        runTask(f.app->refreshProxyConfiguration());
        QVERIFY(f.state().proxyConfigurationError);
        QCOMPARE(f.state().proxyConfigurationError->code, UnifiErrorCode::proxyConfiguration);
        QVERIFY(!f.state().canCreateVouchers());
        QVERIFY(!f.state().canRevokeVouchers());
        QVERIFY(!runTask(f.app->createVoucher(oneHour())));
        QCOMPARE(f.state().error->code, UnifiErrorCode::proxyPolicy);

        f.controller.on("c1", "/proxy/config", Reply::json(200, config));
        runTask(f.app->refreshProxyConfiguration());
        QVERIFY(!f.state().proxyConfigurationError);
        QVERIFY(runTask(f.app->createVoucher(oneHour())));
        QCOMPARE(count(f.controller.requests, "POST c1 " + vouchersPath("a")), 1);
    }

    void aRefusedRefreshDisconnects_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("401") << 401;
        QTest::newRow("403") << 403;
    }
    // A 401 or 403 refresh disconnects. The test expects the connect screen, a cleared
    // configuration and in-flight flag, an error carrying the status, no running timer, and the
    // fake's first client closed.
    void aRefusedRefreshDisconnects()
    {
        QFETCH(int, status);
        AppControllerFixture f;
        connectProxy(f, proxyConfigurationJson({ "a" }, allVoucherScopes));
        f.controller.on("c1", "/proxy/config", Reply::json(status, "{}"));
        runTask(f.app->refreshProxyConfiguration());
        QCOMPARE(f.state().screen, AppScreen::connect);
        QVERIFY(!f.state().proxyConfiguration);
        QVERIFY(!f.state().refreshingProxyConfiguration);
        QVERIFY(f.state().error);
        QCOMPARE(f.state().error->status, std::optional<int>(status));
        QVERIFY(f.timers.running().isEmpty());
        QVERIFY(f.controller.clients.first()->isClosed());
    }

    // The saved controller pins fingerprint aaaa, and the connect succeeds while the host presents
    // it. When the host presents bbbb at the next refresh, the app returns to the connect screen.
    // The result is a certificate warning holding the host and both fingerprints, not a general
    // error.
    void aChangedCertificateDisconnectsWithTheWarning()
    {
        AppControllerFixture f;
        f.controller.on("c1", "/proxy/info", Reply::json(200, proxyInfoJson()));
        f.controller.on("c1", "/proxy/config", Reply::json(200, proxyConfigurationJson({ "a" }, allVoucherScopes)));
        f.controller.presentCertificate("c1", "aaaa");
        SavedController saved;
        saved.id = "id-1";
        saved.host = "c1";
        saved.apiKey = "key-1";
        saved.viaProxy = true;
        saved.certFingerprint = "aaaa";
        runTask(f.app->connectController(saved));
        QCOMPARE(f.state().screen, AppScreen::home);

        f.controller.presentCertificate("c1", "bbbb");
        runTask(f.app->refreshProxyConfiguration());
        QCOMPARE(f.state().screen, AppScreen::connect);
        QVERIFY(f.state().certificateWarning);
        QCOMPARE(f.state().certificateWarning->host, QStringLiteral("c1"));
        QCOMPARE(f.state().certificateWarning->expectedFingerprint, QStringLiteral("aaaa"));
        QCOMPARE(f.state().certificateWarning->presentedFingerprint, QStringLiteral("bbbb"));
        QVERIFY(!f.state().error);
    }

    // While the first refresh's /proxy/config request is held, a second tick and a direct call add
    // nothing: one request waits and one was sent. Once that refresh has finished, the next call
    // sends a second GET.
    void atMostOneRefreshPerEpoch()
    {
        AppControllerFixture f;
        connectProxy(f, proxyConfigurationJson({ "a" }, allVoucherScopes));
        f.controller.requests.clear();
        f.controller.hold("c1", "/proxy/config");
        f.timers.tick();
        QVERIFY(f.state().refreshingProxyConfiguration);
        f.timers.tick();
        runTask(f.app->refreshProxyConfiguration());
        QCOMPARE(f.controller.waiting(), 1);
        QCOMPARE(f.controller.requests, QStringList { "GET c1 /proxy/config" });

        f.controller.release("c1", "/proxy/config");
        QVERIFY(spinUntil([&] { return !f.state().refreshingProxyConfiguration; }));
        runTask(f.app->refreshProxyConfiguration());
        QCOMPARE(count(f.controller.requests, "GET c1 /proxy/config"), 2);
    }

    void aLateRefreshOfAnOlderEpochIsDroppedAndBlocksNothing()
    {
        AppControllerFixture f;
        // With sites:read, a refresh goes on from /proxy/config to /sites, which gives the test a
        // point at which to hold it mid-way.
        const QStringList withSites = allVoucherScopes + QStringList { "sites:read" };
        f.controller.on("c1", "/sites", Reply::json(200, R"({"data":[{"id":"a","name":"A"}]})"));
        connectProxy(f, proxyConfigurationJson({ "a" }, withSites));

        // The first refresh waits at the site list; a failed connect then starts a new epoch.
        f.controller.hold("c1", "/sites");
        f.timers.tick();
        // One waiting request means the timer's refresh has reached the held /sites call.
        QVERIFY(spinUntil([&] { return f.controller.waiting() == 1; }));
        runTask(f.app->connect("c2", "key-2", false, "Other"));
        QVERIFY(f.state().error);
        // The failed connect starts a new epoch and clears the in-flight flag, although the old
        // refresh is still waiting.
        QVERIFY(!f.state().refreshingProxyConfiguration);

        // The new epoch's refresh starts although the old one still waits, and waits itself.
        f.controller.on("c1", "/proxy/config", Reply::json(200, proxyConfigurationJson({ "a" }, withSites, {}, "r2")));
        f.controller.hold("c1", "/proxy/config");
        f.controller.requests.clear();
        f.timers.tick();
        QCOMPARE(f.controller.requests, QStringList { "GET c1 /proxy/config" });

        // The old one ends stale: nothing applied, and the new one still counts as in flight.
        f.controller.release("c1", "/sites");
        QVERIFY(spinUntil([&] { return f.controller.waiting() == 1; }));
        // The stale refresh applied nothing: the state still holds r1, and the new epoch's refresh
        // is still counted as in flight.
        QCOMPARE(f.state().proxyConfiguration->revision, QStringLiteral("r1"));
        QVERIFY(f.state().refreshingProxyConfiguration);
        // This tick starts no second request because the new epoch's refresh is still running.
        f.timers.tick();
        QCOMPARE(count(f.controller.requests, "GET c1 /proxy/config"), 1);

        // Releasing the held /proxy/config request lets the new epoch's refresh complete and apply
        // r2.
        f.controller.releaseAll();
        QVERIFY(spinUntil([&] { return !f.state().refreshingProxyConfiguration; }));
        QCOMPARE(f.state().proxyConfiguration->revision, QStringLiteral("r2"));
    }

    // A connect to c2 is held at /proxy/info so that connecting stays true. A refresh requested
    // during that time sends no request and never raises the in-flight flag.
    void nothingRefreshesWhileConnecting()
    {
        AppControllerFixture f;
        connectProxy(f, proxyConfigurationJson({ "a" }, allVoucherScopes));
        f.controller.hold("c2", "/proxy/info");
        bool done = false;
        // The coroutine lambda captures nothing and takes its inputs as parameters. Parameters are
        // copied into the coroutine frame, whereas the temporary lambda object, and any captures
        // it held, is destroyed at the end of the statement. The task starts at once, so
        // connecting is already true on the next line, and done reports when the connect finishes.
        [](std::shared_ptr<AppController> app, bool* done) -> QCoro::Task<void> {
            co_await app->connect("c2", "key-2", false, "Other");
            *done = true;
        }(f.app, &done);
        QVERIFY(f.state().connecting);
        f.controller.requests.clear();
        runTask(f.app->refreshProxyConfiguration());
        QVERIFY(f.controller.requests.isEmpty());
        QVERIFY(!f.state().refreshingProxyConfiguration);
        f.controller.releaseAll();
        QVERIFY(spinUntil([&] { return done; }));
    }
};

QTEST_GUILESS_MAIN(AppControllerRefreshTest)
#include "tst_app_controller_refresh.moc"
