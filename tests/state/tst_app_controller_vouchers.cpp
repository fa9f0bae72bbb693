/*
 * Tests how AppController lists, creates and revokes vouchers over a fake controller. It covers
 * list order, replies dropped once stale, the error handling shared by every operation, policy
 * checks that refuse a create before any request, and bulk revokes cut short. connectTo registers
 * /sites and, by mode, proxy info and configuration replies, then connects. Voucher replies are
 * registered before or after it as each test needs. hold and release pause one path so a test can
 * change site, scope or connection while a request is in flight. Running and keep let a test start
 * a task, interleave calls, and later read whether and how it ended.
 */
#include "state/app_controller.h"

#include "support/app_controller_fixture.h"
#include "support/run_task.h"
#include "support/spin_until.h"
#include "support/voucher_replies.h"

#include <QTest>

#include <algorithm>

using testsupport::allVoucherScopes;
using testsupport::AppControllerFixture;
using testsupport::FakeController;
using testsupport::guestVouchers;
using testsupport::listedVoucher;
using testsupport::proxyConfigurationJson;
using testsupport::proxyInfoJson;
using testsupport::runTask;
using testsupport::spinUntil;
using testsupport::vouchersJson;
using testsupport::vouchersPath;
using Reply = FakeController::Reply;

namespace {

// Voucher ids in list order, for comparing against expected string lists.
QStringList ids(const QList<Voucher>& vouchers)
{
    QStringList result;
    for (const Voucher& voucher : vouchers)
        result << voucher.id;
    return result;
}

// Builds listed vouchers from ids in the given order, as the revoke calls take them.
QList<Voucher> vouchers(const QStringList& idList)
{
    QList<Voucher> result;
    for (const QString& id : idList)
        result << listedVoucher(id);
    return result;
}

// Recorded requests in their original order whose text starts with prefix. The strings read
// "METHOD host path", as the checks below build them.
QStringList matching(const QStringList& requests, const QString& prefix)
{
    QStringList found;
    for (const QString& request : requests) {
        if (request.startsWith(prefix))
            found << request;
    }
    return found;
}

// "plain": a controller with the sites; "info": a proxy that sends information but no
// configuration; "config": a proxy with a configuration granting the sites and all voucher scopes.
void connectTo(AppControllerFixture& f, const QString& mode, const QStringList& sites = { "a" })
{
    // Hand-built listing where each site's id and name are the same string; sites a and b give two
    // entries, a/a and b/b.
    QByteArray listing = "{\"data\":[";
    for (qsizetype i = 0; i < sites.size(); ++i)
        listing += (i ? "," : "") + ("{\"id\":\"" + sites[i] + "\",\"name\":\"" + sites[i] + "\"}").toUtf8();
    listing += "]}";
    f.controller.on("c1", "/sites", Reply::json(200, listing));
    // info and config both advertise the three voucher scopes. Only config adds a /proxy/config
    // reply granting the sites and allVoucherScopes.
    if (mode != "plain")
        f.controller.on("c1", "/proxy/info",
            Reply::json(200,
                R"({"service":"unifi-voucher-proxy","scopes":["vouchers:read","vouchers:create","vouchers:revoke"]})"));
    if (mode == "config")
        f.controller.on("c1", "/proxy/config", Reply::json(200, proxyConfigurationJson(sites, allVoucherScopes)));
    runTask(f.app->connect("c1", "key-1", mode != "plain", "Office"));
    QCOMPARE(f.state().screen, AppScreen::home);
    // With several sites the first is selected explicitly, so the tests start on a.
    if (sites.size() > 1)
        f.app->selectSite(Site { sites.first(), sites.first() });
}

void showList(AppControllerFixture& f)
{
    // Selecting the tab starts a listing, so a cleared loadingVouchers means it has ended.
    f.app->selectTab(HomeTab::vouchers);
    QVERIFY(spinUntil([&] { return !f.state().loadingVouchers; }));
}

// Runs a task that the test interleaves with; `done` tells when it ended.
template <typename T> struct Running {
    // Stays empty until the task returns, so done tells an ended task from one still pending.
    std::optional<T> result;
    bool done = false;
};

// Writes through into when the task ends, so the caller must keep it alive until done is true.
template <typename T> QCoro::Task<void> keep(QCoro::Task<T> task, Running<T>* into)
{
    into->result = co_await std::move(task);
    into->done = true;
}

} // namespace

class AppControllerVouchersTest : public QObject {
    Q_OBJECT
private slots:
    void listingOrdersNewestFirst()
    {
        AppControllerFixture f;
        // The expected list runs from the highest suffix after @ to the lowest: 30, 15 and 01 give
        // new, mid, old.
        f.controller.on("c1", vouchersPath("a"), Reply::json(200, vouchersJson({ "old@01", "new@30", "mid@15" })));
        connectTo(f, "plain");
        f.app->selectTab(HomeTab::vouchers);
        QVERIFY(spinUntil([&] { return !f.state().loadingVouchers; }));
        // Some published state must have shown loadingVouchers, so the flag was set during the
        // load and not just cleared at the end.
        QVERIFY(std::any_of(f.states.cbegin(), f.states.cend(), [](const AppState& s) { return s.loadingVouchers; }));
        QCOMPARE(ids(f.state().allVouchers), (QStringList { "new", "mid", "old" }));
        QVERIFY(!f.state().error);
    }

    void aLateListingIsDropped_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("another site") << "another site";
        QTest::newRow("the read scope withdrawn") << "read scope withdrawn";
        QTest::newRow("disconnect") << "disconnect";
    }
    void aLateListingIsDropped()
    {
        QFETCH(QString, meanwhile);
        AppControllerFixture f;
        f.controller.on("c1", vouchersPath("a"), Reply::json(200, vouchersJson({ "a1" })));
        f.controller.on("c1", vouchersPath("b"), Reply::json(200, vouchersJson({ "b1" })));
        connectTo(f, "config", { "a", "b" });
        // Holding a's listing keeps it in flight while each row's situation happens.
        f.controller.hold("c1", vouchersPath("a"));
        f.app->selectTab(HomeTab::vouchers);
        QVERIFY(spinUntil([&] { return f.controller.waiting() == 1; }));

        QStringList expected;
        if (meanwhile == "another site") {
            // b's listing completes first and leaves only b1 on screen.
            f.app->selectSite(Site { "b", "b" });
            QVERIFY(spinUntil([&] { return !f.state().loadingVouchers; }));
            expected = { "b1" };
        } else if (meanwhile == "read scope withdrawn") {
            // A refresh granting only vouchers:create withdraws the read scope, which must end the
            // loading at once.
            f.controller.on(
                "c1", "/proxy/config", Reply::json(200, proxyConfigurationJson({ "a", "b" }, { "vouchers:create" })));
            runTask(f.app->refreshProxyConfiguration());
            QVERIFY(!f.state().loadingVouchers);
        } else {
            f.app->disconnect();
        }
        // States published before the held reply arrives; the late reply must publish nothing
        // more.
        const qsizetype published = f.states.size();
        f.controller.release("c1", vouchersPath("a"));
        QVERIFY(spinUntil([&] { return f.controller.waiting() == 0; }));
        // A short wait gives the released reply time to publish, so the count check below is
        // meaningful.
        QTest::qWait(20);
        QCOMPARE(f.states.size(), published);
        // After a disconnect the expected list stays empty.
        QCOMPARE(ids(f.state().allVouchers), expected);
        QVERIFY(!f.state().loadingVouchers);
        QVERIFY(!f.state().error);
    }

    // Every operation on the connection fails the same way: a 401 through a proxy disconnects, a
    // 403 under a configuration refreshes it at once, and the error is shown in every case.
    void failures_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("status"); // 0: the connection is refused
        QTest::addColumn<bool>("disconnects");
        QTest::addColumn<bool>("refreshes");
        QTest::addColumn<UnifiErrorCode>("code");

        // Each operation gets the same three rows under a configuration. The rows after it cover
        // the info and plain modes for single operations.
        for (const QString operation : { "list", "create", "revoke", "revoke several" }) {
            const QByteArray name = operation.toUtf8();
            QTest::newRow(name + ": 401 under a configuration")
                << operation << "config" << 401 << true << false << UnifiErrorCode::auth;
            QTest::newRow(name + ": 403 under a configuration")
                << operation << "config" << 403 << false << true << UnifiErrorCode::auth;
            QTest::newRow(name + ": 500 under a configuration")
                << operation << "config" << 500 << false << false << UnifiErrorCode::http;
        }
        // With proxy information but no configuration, 401 still disconnects. 403 neither
        // disconnects nor refreshes.
        QTest::newRow("list: 401 with proxy information only")
            << "list"
            << "info" << 401 << true << false << UnifiErrorCode::auth;
        QTest::newRow("list: 403 with proxy information only")
            << "list"
            << "info" << 403 << false << false << UnifiErrorCode::auth;
        // From a plain controller even a 401 keeps the connection and the home screen.
        QTest::newRow("list: 401 from a plain controller") << "list"
                                                           << "plain" << 401 << false << false << UnifiErrorCode::auth;
        QTest::newRow("create: 403 from a plain controller")
            << "create"
            << "plain" << 403 << false << false << UnifiErrorCode::auth;
        // Status 0 becomes Reply::unreachable, and the error then carries no status.
        QTest::newRow("revoke: an unreachable controller")
            << "revoke"
            << "plain" << 0 << false << false << UnifiErrorCode::unreachable;
    }
    void failures()
    {
        QFETCH(QString, operation);
        QFETCH(QString, mode);
        QFETCH(int, status);
        QFETCH(bool, disconnects);
        QFETCH(bool, refreshes);
        QFETCH(UnifiErrorCode, code);

        AppControllerFixture f;
        // v1's DELETE succeeds, so the several-revoke case reaches v2, whose failing reply is
        // registered below.
        f.controller.on("c1", vouchersPath("a"), Reply::json(200, vouchersJson({ "v1", "v2" })));
        f.controller.on("c1", vouchersPath("a") + "/v1", Reply::json(200, "{}"));
        connectTo(f, mode);
        showList(f);
        QCOMPARE(f.state().allVouchers.size(), 2);

        const Reply failing = status ? Reply::json(status, "{}") : Reply::unreachable();
        // list maps to GET, create to POST, and both revoke cases to the DELETE of v2.
        const QByteArray method = operation == "list" ? "GET" : operation == "create" ? "POST" : "DELETE";
        const QString path = vouchersPath("a") + (method == "DELETE" ? "/v2" : "");
        f.controller.on("c1", method, path, failing);
        // Clearing requests leaves only what the failing operation and its follow-ups send.
        f.controller.requests.clear();
        if (operation == "list") {
            runTask(f.app->loadVouchers());
        } else if (operation == "create") {
            QCOMPARE(runTask(f.app->createVoucher(guestVouchers(1))), std::nullopt);
        } else if (operation == "revoke") {
            QCOMPARE(runTask(f.app->revokeVoucher(listedVoucher("v2"))), false);
        } else {
            runTask(f.app->revokeVouchers(vouchers({ "v1", "v2" })));
        }
        // A 403 refresh or a reload runs after the operation returns, so the test waits for both
        // flags to clear.
        QVERIFY(spinUntil([&] { return !f.state().refreshingProxyConfiguration && !f.state().loadingVouchers; }));

        QVERIFY(f.state().error);
        QCOMPARE(f.state().error->code, code);
        QCOMPARE(f.state().error->status, status ? std::optional<int>(status) : std::nullopt);
        QCOMPARE(f.state().screen, disconnects ? AppScreen::connect : AppScreen::home);
        QCOMPARE(f.controller.requests.contains("GET c1 /proxy/config"), refreshes);
        QVERIFY(!f.state().creating);
        QVERIFY(f.state().created.isEmpty());
        if (!disconnects) {
            // The lists keep what they held; several revokes reload it from the controller.
            QCOMPARE(ids(f.state().allVouchers), (QStringList { "v1", "v2" }));
            // Single create and single revoke send no listing, while list sends its own and revoke
            // several one reload.
            QCOMPARE(matching(f.controller.requests, "GET c1 " + vouchersPath("a")).size(),
                operation == "list" || operation == "revoke several" ? 1 : 0);
        }
    }

    void aRefusedCreateSendsNothing_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("while connecting") << "connecting";
        QTest::newRow("while a refresh runs") << "refreshing";
        QTest::newRow("with a configuration error") << "configuration error";
        QTest::newRow("beyond the configuration's limit") << "limit";
        QTest::newRow("without the create scope") << "no scope";
        QTest::newRow("beyond the default limit of a plain controller") << "plain limit";
    }
    void aRefusedCreateSendsNothing()
    {
        QFETCH(QString, situation);
        AppControllerFixture f;
        f.controller.on("c1", "POST", vouchersPath("a"), Reply::json(200, vouchersJson({ "n1" })));
        // Only the plain-limit row connects without a configuration.
        connectTo(f, situation == "plain limit" ? "plain" : "config");
        CreateVoucherRequest request = guestVouchers(1);
        if (situation == "connecting") {
            // With c2's /proxy/info held, the connect started here cannot finish before the create
            // is attempted.
            f.controller.hold("c2", "/proxy/info");
            [](std::shared_ptr<AppController> app) -> QCoro::Task<void> {
                co_await app->connect("c2", "key-2", false, "Other");
            }(f.app);
            QVERIFY(f.state().connecting);
        } else if (situation == "refreshing") {
            f.controller.hold("c1", "/proxy/config");
            // A timer tick starts the configuration refresh, which stays in flight because
            // /proxy/config is held.
            f.timers.tick();
            QVERIFY(f.state().refreshingProxyConfiguration);
        } else if (situation == "configuration error") {
            f.controller.on("c1", "/proxy/config", Reply::json(500, "{}"));
            runTask(f.app->refreshProxyConfiguration());
            QVERIFY(f.state().proxyConfigurationError);
        } else if (situation == "limit" || situation == "plain limit") {
            // Twenty-one vouchers exceed the limit in both rows: the configured one and a plain
            // controller's default.
            request = guestVouchers(21);
        } else {
            // A configuration granting only vouchers:read withdraws the create scope.
            f.controller.on(
                "c1", "/proxy/config", Reply::json(200, proxyConfigurationJson({ "a" }, { "vouchers:read" })));
            runTask(f.app->refreshProxyConfiguration());
        }
        f.controller.requests.clear();
        // Every situation must refuse with the same proxyPolicy error and send no POST.
        QCOMPARE(runTask(f.app->createVoucher(request)), std::nullopt);
        QVERIFY(f.state().error);
        QCOMPARE(f.state().error->code, UnifiErrorCode::proxyPolicy);
        QCOMPARE(f.state().error->message, QStringLiteral("Voucher outside the permitted configuration"));
        QVERIFY(matching(f.controller.requests, "POST").isEmpty());
        QVERIFY(!f.state().creating);
        // Releasing the held requests lets the pending connect or refresh end before the fixture
        // is destroyed.
        f.controller.releaseAll();
        QVERIFY(spinUntil([&] { return !f.state().connecting && !f.state().refreshingProxyConfiguration; }));
    }

    void createTakesTheReplyOrMatchesAListing_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("listing");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("listed");

        // A reply with codes is taken as it stands, one voucher for a request of three, and no
        // listing is fetched.
        QTest::newRow("a reply with codes is taken, even when short")
            << vouchersJson({ "n1" }) << vouchersJson({ "x1", "x2" }) << 3 << QStringList { "n1" } << false;
        // Without codes the listing is fetched and its two newest are taken, newest first, with
        // old left out.
        QTest::newRow("a reply without codes: the newest matching in the listing")
            << vouchersJson({ "n1", "n2" }, false) << vouchersJson({ "old@01", "newest@40", "newer@30" }) << 2
            << QStringList { "newest", "newer" } << true;
        // An empty reply and an empty listing still succeed with an empty list, after one listing
        // request.
        QTest::newRow("an empty reply and an empty listing")
            << QByteArray(R"({"data":[]})") << QByteArray(R"({"data":[]})") << 1 << QStringList() << true;
    }
    void createTakesTheReplyOrMatchesAListing()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, listing);
        QFETCH(int, count);
        QFETCH(QStringList, expected);
        QFETCH(bool, listed);

        AppControllerFixture f;
        f.controller.on("c1", "POST", vouchersPath("a"), Reply::json(200, reply));
        f.controller.on("c1", "GET", vouchersPath("a"), Reply::json(200, listing));
        connectTo(f, "plain");
        f.controller.requests.clear();
        Running<std::optional<QList<Voucher>>> create;
        // Starting the create through keep lets the test spin until done instead of blocking in
        // runTask.
        keep(f.app->createVoucher(guestVouchers(count)), &create);
        QVERIFY(spinUntil([&] { return create.done; }));
        QVERIFY(std::any_of(f.states.cbegin(), f.states.cend(), [](const AppState& s) { return s.creating; }));

        // The outer optional is set by keep, the inner one by a create that succeeded.
        QVERIFY(create.result && *create.result);
        QCOMPARE(ids(**create.result), expected);
        QCOMPARE(ids(f.state().created), expected);
        QVERIFY(!f.state().creating);
        QVERIFY(!f.state().error);
        QCOMPARE(matching(f.controller.requests, "GET").size(), listed ? 1 : 0);
        // The review prompt counts what was created, also nothing.
        const qint64 created = expected.size();
        // The create does not await the counter write, so the test spins until vouchersCreated
        // reaches the number created, zero included.
        QVERIFY(spinUntil([&] { return runTask(f.settings->getReviewStats()).vouchersCreated == created; }));
        QCOMPARE(runTask(f.settings->getReviewStats()).vouchersCreated, created);
    }

    void theReviewPromptIsNotWaitedFor()
    {
        AppControllerFixture f;
        f.controller.on("c1", "POST", vouchersPath("a"), Reply::json(200, vouchersJson({ "n1", "n2" })));
        connectTo(f, "plain");
        // A closed gate stalls settings writes; the create must still return its two vouchers
        // meanwhile.
        f.settingsValues->gate.close();
        const auto result = runTask(f.app->createVoucher(guestVouchers(2)));
        QVERIFY(result);
        QCOMPARE(result->size(), 2);
        f.settingsValues->gate.open();
        QVERIFY(spinUntil([&] { return runTask(f.settings->getReviewStats()).vouchersCreated == 2; }));

        // A prompt that fails is no failure of the create.
        f.settingsValues->failNext("write", "disk full");
        QVERIFY(runTask(f.app->createVoucher(guestVouchers(2))));
        QVERIFY(!f.state().error);
    }

    void aCreateThatWentStale_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("onlyClearsCreating"); // else: no state change at all
        // Disconnect, disposal and another connect publish nothing. A new site or proxy revision
        // publishes just the cleared creating flag.
        QTest::newRow("disconnect") << "disconnect" << false;
        QTest::newRow("disposal") << "dispose" << false;
        QTest::newRow("another connect") << "connect" << false;
        QTest::newRow("another site") << "site" << true;
        QTest::newRow("a new proxy revision") << "revision" << true;
    }
    void aCreateThatWentStale()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, onlyClearsCreating);
        AppControllerFixture f;
        f.history->enabled = true;
        f.controller.on("c1", "POST", vouchersPath("a"), Reply::json(200, vouchersJson({ "n1" })));
        // c2 gets a sites listing so the another-connect row can connect.
        f.controller.on("c2", "/sites", Reply::json(200, R"({"data":[{"id":"z","name":"Z"}]})"));
        connectTo(f, "config", { "a", "b" });
        f.controller.hold("c1", vouchersPath("a"));
        Running<std::optional<QList<Voucher>>> create;
        keep(f.app->createVoucher(guestVouchers(1)), &create);
        QVERIFY(spinUntil([&] { return f.controller.waiting() == 1; }));

        if (meanwhile == "disconnect") {
            f.app->disconnect();
        } else if (meanwhile == "dispose") {
            f.app->dispose();
        } else if (meanwhile == "connect") {
            runTask(f.app->connect("c2", "key-2", false, "Other"));
            QCOMPARE(f.state().host, QStringLiteral("c2"));
        } else if (meanwhile == "site") {
            f.app->selectSite(Site { "b", "b" });
        } else {
            // Same sites and scopes under revision r2: a revision change alone makes the create
            // stale.
            f.controller.on("c1", "/proxy/config",
                Reply::json(200, proxyConfigurationJson({ "a", "b" }, allVoucherScopes, {}, "r2")));
            runTask(f.app->refreshProxyConfiguration());
            QCOMPARE(f.state().proxyConfiguration->revision, QStringLiteral("r2"));
        }
        const qsizetype published = f.states.size();
        const QList<Voucher> createdBefore = f.state().created;
        f.controller.release("c1", vouchersPath("a"));
        QVERIFY(spinUntil([&] { return create.done; }));

        QCOMPARE(*create.result, std::nullopt);
        // The rows that only clear creating publish exactly one state for it.
        QCOMPARE(f.states.size(), published + (onlyClearsCreating ? 1 : 0));
        QCOMPARE(f.state().created, createdBefore);
        if (onlyClearsCreating)
            QVERIFY(!f.state().creating);
        QTest::qWait(20);
        // A stale create adds nothing to vouchersCreated.
        QCOMPARE(runTask(f.settings->getReviewStats()).vouchersCreated, qint64(0));
        // Made on the controller: recorded whatever the screen shows. A disconnect or another
        // connection aborts the request, and then nothing is known to have been made.
        if (onlyClearsCreating) {
            QCOMPARE(f.history->appended.size(), 1);
            QCOMPARE(f.history->appended[0][0].id, QStringLiteral("n1"));
            // The history keeps site a, where the create ran, although b is now selected.
            QCOMPARE(f.history->appended[0][0].site, std::optional<QString>("a"));
        }
    }

    void revokeOne_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QStringList>("expectedList");
        // A deleted voucher drops out of the list, and the created card is cleared.
        QTest::newRow("deleted") << "allowed" << true << true << QStringList { "v2" };
        QTest::newRow("without the revoke scope") << "no scope" << false << false << QStringList { "v1", "v2" };
        QTest::newRow("another site meanwhile") << "another site" << false << true << QStringList { "b1" };
        QTest::newRow("disconnect meanwhile") << "disconnect" << false << true << QStringList();
    }
    void revokeOne()
    {
        QFETCH(QString, situation);
        QFETCH(bool, expected);
        QFETCH(bool, sent);
        QFETCH(QStringList, expectedList);
        AppControllerFixture f;
        f.controller.on("c1", "GET", vouchersPath("a"), Reply::json(200, vouchersJson({ "v1", "v2" })));
        // Creating v1 first fills the created card, which each row except the scope one expects
        // cleared.
        f.controller.on("c1", "POST", vouchersPath("a"), Reply::json(200, vouchersJson({ "v1" })));
        f.controller.on("c1", vouchersPath("b"), Reply::json(200, vouchersJson({ "b1" })));
        f.controller.on("c1", vouchersPath("a") + "/v1", Reply::json(200, "{}"));
        connectTo(f, "config", { "a", "b" });
        showList(f);
        QVERIFY(runTask(f.app->createVoucher(guestVouchers(1))));
        if (situation == "no scope") {
            f.controller.on(
                "c1", "/proxy/config", Reply::json(200, proxyConfigurationJson({ "a", "b" }, { "vouchers:read" })));
            runTask(f.app->refreshProxyConfiguration());
        }
        // Holding the DELETE lets the site change or disconnect happen while it is in flight.
        f.controller.hold("c1", vouchersPath("a") + "/v1");
        f.controller.requests.clear();
        Running<bool> revoke;
        keep(f.app->revokeVoucher(listedVoucher("v1")), &revoke);
        if (situation == "another site") {
            f.app->selectSite(Site { "b", "b" });
            QVERIFY(spinUntil([&] { return !f.state().loadingVouchers; }));
        } else if (situation == "disconnect") {
            f.app->disconnect();
        }
        f.controller.releaseAll();
        QVERIFY(spinUntil([&] { return revoke.done; }));

        // In the other-site and disconnect rows the DELETE is still sent but the result is false.
        // Without the scope nothing is sent.
        QCOMPARE(*revoke.result, expected);
        QCOMPARE(f.controller.requests.contains("DELETE c1 " + vouchersPath("a") + "/v1"), sent);
        QCOMPARE(ids(f.state().allVouchers), expectedList);
        QCOMPARE(f.state().created.isEmpty(), situation != "no scope");
        QVERIFY(!f.state().error);
    }

    void clearCreatedClosesTheResultCard()
    {
        AppControllerFixture f;
        f.controller.on("c1", "POST", vouchersPath("a"), Reply::json(200, vouchersJson({ "n1" })));
        connectTo(f, "plain");
        QVERIFY(runTask(f.app->createVoucher(guestVouchers(1))));
        // clearCreated returns the new state, whose created list is already empty.
        QVERIFY(f.app->clearCreated().created.isEmpty());
        QVERIFY(f.state().created.isEmpty());
    }

    void revokeSeveral_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QStringList>("deleted"); // the DELETE requests sent, in order
        QTest::addColumn<QStringList>("expectedList");
        QTest::addColumn<bool>("error");

        const QStringList all { "v1", "v2", "v3", "v4", "v5" };
        // Only v1 to v4 are chosen, so v5 remains in every row that keeps a list.
        QTest::newRow("all deleted") << "all" << QStringList { "v1", "v2", "v3", "v4" } << QStringList { "v5" }
                                     << false;
        // After v3's 500 the list is reloaded from the GET registered for that row.
        QTest::newRow("the third fails: the rest is not tried, the list reloads")
            << "third fails" << QStringList { "v1", "v2", "v3" } << QStringList { "v3", "v4", "v5" } << true;
        // A refresh or a withdrawn scope noticed after v2 stops the run before v3, and the list
        // keeps all five.
        QTest::newRow("a refresh starts: stops before the next one")
            << "refresh" << QStringList { "v1", "v2" } << all << false;
        QTest::newRow("the revoke scope withdrawn: stops before the next one")
            << "scope withdrawn" << QStringList { "v1", "v2" } << all << false;
        QTest::newRow("a disconnect: stops") << "disconnect" << QStringList { "v1", "v2" } << QStringList() << false;
    }
    void revokeSeveral()
    {
        QFETCH(QString, situation);
        QFETCH(QStringList, deleted);
        QFETCH(QStringList, expectedList);
        QFETCH(bool, error);

        AppControllerFixture f;
        f.controller.on(
            "c1", "GET", vouchersPath("a"), Reply::json(200, vouchersJson({ "v1", "v2", "v3", "v4", "v5" })));
        for (const QString id : { "v1", "v2", "v3", "v4" })
            f.controller.on("c1", vouchersPath("a") + "/" + id, Reply::json(200, "{}"));
        connectTo(f, "config");
        showList(f);
        if (situation == "third fails") {
            f.controller.on("c1", vouchersPath("a") + "/v3", Reply::json(500, "{}"));
            f.controller.on("c1", "GET", vouchersPath("a"), Reply::json(200, vouchersJson({ "v3", "v4", "v5" })));
        }
        const QString second = vouchersPath("a") + "/v2";
        // Holding v2's DELETE marks the point where each situation interrupts the run.
        f.controller.hold("c1", second);
        f.controller.requests.clear();
        bool done = false;
        [](std::shared_ptr<AppController> app, bool* done) -> QCoro::Task<void> {
            const QList<Voucher> chosen = vouchers({ "v1", "v2", "v3", "v4" });
            co_await app->revokeVouchers(chosen);
            *done = true;
        }(f.app, &done);
        QVERIFY(spinUntil([&] { return f.controller.waiting() == 1; }));
        if (situation == "refresh") {
            f.controller.hold("c1", "/proxy/config");
            f.timers.tick();
            QVERIFY(f.state().refreshingProxyConfiguration);
        } else if (situation == "scope withdrawn") {
            f.controller.on(
                "c1", "/proxy/config", Reply::json(200, proxyConfigurationJson({ "a" }, { "vouchers:read" })));
            runTask(f.app->refreshProxyConfiguration());
            // The new configuration leaves only vouchers:read, so revoking is no longer permitted.
            QVERIFY(!f.state().permitsRevokeVouchers());
        } else if (situation == "disconnect") {
            f.app->disconnect();
        }
        f.controller.release("c1", second);
        QVERIFY(spinUntil([&] { return done; }));

        QStringList expectedRequests;
        for (const QString& id : deleted)
            expectedRequests << "DELETE c1 " + vouchersPath("a") + "/" + id;
        // The DELETEs sent must equal the row's list, in order.
        QCOMPARE(matching(f.controller.requests, "DELETE"), expectedRequests);
        QCOMPARE(ids(f.state().allVouchers), expectedList);
        QCOMPARE(bool(f.state().error), error);
        // Releases the /proxy/config request still held in the refresh row.
        f.controller.releaseAll();
    }
};

QTEST_GUILESS_MAIN(AppControllerVouchersTest)
#include "tst_app_controller_vouchers.moc"
