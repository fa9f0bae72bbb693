// The proxy journal's sync passes over an application controller connected to a fake proxy:
// phases, paging, blocking after refusals, the timer, identity resets and the lifecycle.

#include "state/proxy_journal_controller.h"

#include "cloud/http_cloud_vault.h"
#include "journal/proxy_journal_outbox.h"
#include "state/app_controller.h"
#include "state/app_providers.h"
#include "support/app_controller_fixture.h"
#include "support/fake_key_value_store.h"
#include "support/fake_proxy_journal.h"
#include "support/fake_timers.h"
#include "support/journal_fixture.h"
#include "support/run_task.h"
#include "support/spin_until.h"

#include <QTemporaryDir>
#include <QTest>

using testsupport::AppControllerFixture;
using testsupport::cloudBinding;
using testsupport::connectProxy;
using testsupport::connectStored;
using testsupport::FakeController;
using testsupport::FakeKeyValueStore;
using testsupport::FakeProxyJournal;
using testsupport::FakeTimers;
using testsupport::journalConfigurationJson;
using testsupport::journalScope;
using testsupport::journalUuid;
using testsupport::proxyApiKey;
using testsupport::runTask;
using testsupport::serveJournal;
using testsupport::spinUntil;
using Phase = CloudSyncPhase;
using Reply = FakeController::Reply;

// Registering the phase as a metatype lets it serve as a QTest data column in
// refusalsBecomeThePhase.
Q_DECLARE_METATYPE(CloudSyncPhase)

namespace QTest {
// Returns a qstrdup copy because QTest frees the string it is handed; this lets QCOMPARE print the
// phase's name when two phases differ.
template <> char* toString(const CloudSyncPhase& phase)
{
    return qstrdup(cloudSyncPhaseName(phase).toUtf8().constData());
}
} // namespace QTest

namespace {

// The fake proxy's journal, an application controller connected to it with proxy sync on, and a
// sync controller over both whose timer the test fires.
struct Sync {
    // The last argument given to connectProxy turns proxy sync on or off, as the rows of
    // noPassRunsWithoutAJournalToSync show. Every state the controller publishes is appended to
    // published, in order.
    explicit Sync(bool proxySync = true)
    {
        journal = serveJournal(f);
        connectProxy(f, true, proxySync);
        controller = ProxyJournalController::create(f.app, f.lifecycle.get(), timers.factory());
        QObject::connect(controller.get(), &ProxyJournalController::stateChanged, controller.get(),
            [this] { published.append(controller->state()); });
    }

    const CloudSyncState& state() const { return controller->state(); }
    QList<Phase> phases() const
    {
        QList<Phase> list;
        for (const CloudSyncState& state : published)
            list.append(state.phase);
        return list;
    }
    // Paused and syncing count as unsettled, so a pass that stops at its page limit, still
    // syncing, makes build and fire return false; such tests spin on their own condition.
    bool settled() const { return state().phase != Phase::syncing && state().phase != Phase::paused; }
    // Runs the build's first pass, or the pass of the next timer tick, to its end.
    bool build()
    {
        controller->build();
        return spinUntil([this] { return settled(); });
    }
    // published is cleared first, so phases() afterwards lists only the states of this tick's
    // pass.
    bool fire()
    {
        published.clear();
        timers.tick();
        return spinUntil([this] { return settled(); });
    }
    int journalReads() const { return static_cast<int>(journal->reads.size()); }

    AppControllerFixture f;
    std::shared_ptr<FakeProxyJournal> journal;
    FakeTimers timers;
    std::shared_ptr<ProxyJournalController> controller;
    QList<CloudSyncState> published;
};

// An event without an id gives an empty string, so the list always has one entry per event.
QStringList idsOf(const QList<Json>& events)
{
    QStringList ids;
    for (const Json& event : events)
        ids.append(json::fromStd(event.value("id", std::string())));
    return ids;
}

} // namespace

class ProxyJournalControllerTest : public QObject {
    Q_OBJECT
private slots:
    void passesReadThePagesAfterTheLastCursor_data()
    {
        QTest::addColumn<int>("events");
        QTest::addColumn<QList<qint64>>("reads");
        // Pages hold 100 events and reads lists the cursor of each request. A full page of exactly
        // 100 needs one more request to see the end, and 250 events are read after 0, 100 and 200.
        QTest::newRow("empty journal") << 0 << QList<qint64> { 0 };
        QTest::newRow("99 events: one page") << 99 << QList<qint64> { 0 };
        QTest::newRow("exactly 100: one more request") << 100 << QList<qint64> { 0, 100 };
        QTest::newRow("250 events") << 250 << QList<qint64> { 0, 100, 200 };
    }
    void passesReadThePagesAfterTheLastCursor()
    {
        QFETCH(int, events);
        QFETCH(QList<qint64>, reads);
        Sync sync;
        sync.journal->addEvents(events);
        QCOMPARE(sync.state().phase, Phase::paused);
        QVERIFY(sync.build());

        // The first published state is paused and already carries the journal's scope, but is not
        // ready; ready comes with the first synced state.
        QCOMPARE(sync.phases(), (QList<Phase> { Phase::paused, Phase::syncing, Phase::synced }));
        QCOMPARE(sync.published.first().scope, journalUuid);
        QVERIFY(!sync.published.first().ready);
        QCOMPARE(sync.journal->reads, reads);
        QCOMPARE(sync.state().scope, journalUuid);
        QVERIFY(sync.state().ready);
        QCOMPARE(idsOf(sync.state().journal), sync.journal->eventIds());

        // The next pass asks only after the last cursor and appends.
        sync.journal->addEvents(3, "revoked");
        QVERIFY(sync.fire());
        QCOMPARE(sync.phases(), (QList<Phase> { Phase::syncing, Phase::synced }));
        // The follow-up pass reads after a cursor equal to the number of events already read, e.g.
        // 250 in the last row.
        QCOMPARE(sync.journal->reads.last(), qint64(events));
        QCOMPARE(sync.state().journal.size(), events + 3);
        QCOMPARE(idsOf(sync.state().journal), sync.journal->eventIds());
    }

    // A long journal, or a proxy that keeps answering full pages, ends each pass after the page
    // limit; the next tick goes on from the cursor, and only the newest events are kept.
    void aPassReadsAtMostItsPageLimit()
    {
        Sync sync;
        // With 10050 events, the first pass stops after maxPagesPerPass reads holding 5000 events,
        // ready but still syncing.
        sync.journal->addEvents(10050);
        sync.controller->build();
        QVERIFY(spinUntil([&] { return sync.state().journal.size() == 5000; }));
        QCOMPARE(sync.journalReads(), ProxyJournalController::maxPagesPerPass);
        QCOMPARE(sync.state().phase, Phase::syncing);
        QVERIFY(sync.state().ready);

        sync.timers.tick();
        // The second tick goes on from cursor 5000, so its first read is the 51st overall; after
        // 100 reads 10000 events are held.
        QVERIFY(spinUntil([&] { return sync.journalReads() == 100 && sync.state().journal.size() == 10000; }));
        QCOMPARE(sync.journal->reads[50], qint64(5000));
        QCOMPARE(sync.state().phase, Phase::syncing);

        // The third pass reads the last 50 events and ends synced. Only maxKeptEvents are kept,
        // and the kept ids start at index 50, so the oldest 50 of the 10050 were dropped.
        QVERIFY(sync.fire());
        QCOMPARE(sync.state().phase, Phase::synced);
        QCOMPARE(sync.journal->reads.last(), qint64(10000));
        QCOMPARE(sync.state().journal.size(), ProxyJournalController::maxKeptEvents);
        QCOMPARE(idsOf(sync.state().journal), sync.journal->eventIds().mid(50));
    }

    void aPassFlushesTheOutboxFirst()
    {
        Sync sync;
        // While the journal answers 500, the recorded voucher waits in the outbox, shown by
        // proxyJournalPending.
        sync.journal->failStatus = 500;
        Voucher voucher;
        voucher.id = QStringLiteral("v1");
        voucher.code = QStringLiteral("1234567890");
        sync.f.app->recordHistory(VoucherHistoryAction::created, { voucher });
        QVERIFY(spinUntil([&] { return sync.f.state().proxyJournalPending; }));
        sync.journal->failStatus.reset();

        QVERIFY(sync.build());
        QCOMPARE(sync.state().phase, Phase::synced);
        // The pass posted the outbox once and cleared the pending flag. The last two journal
        // requests are a POST and then a GET, so the flush comes before the read.
        QCOMPARE(sync.journal->posted.size(), 1);
        QVERIFY(!sync.f.state().proxyJournalPending);
        // The device's own event comes back in the journal.
        QCOMPARE(idsOf(sync.state().journal), idsOf(sync.journal->posted[0]));
        const QStringList order = sync.f.controller.requests.filter("/proxy/journal");
        QCOMPARE(order.mid(order.size() - 2), (QStringList { "POST c1 /proxy/journal", "GET c1 /proxy/journal" }));
    }

    void refusalsBecomeThePhase_data()
    {
        QTest::addColumn<int>("status"); // 0: the proxy cannot be reached
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("401") << 401 << Phase::denied << true;
        QTest::newRow("403") << 403 << Phase::denied << true;
        QTest::newRow("507") << 507 << Phase::capacity << true;
        QTest::newRow("500") << 500 << Phase::offline << false;
        QTest::newRow("unreachable") << 0 << Phase::offline << false;
    }
    void refusalsBecomeThePhase()
    {
        QFETCH(int, status);
        QFETCH(Phase, phase);
        QFETCH(bool, blocked);
        Sync sync;
        sync.journal->addEvents(2);
        QVERIFY(sync.build());
        QCOMPARE(sync.state().journal.size(), 2);

        sync.journal->addEvents(1);
        // The unreachable handler replaces the route's answers, so serveJournal has to be called
        // again before the retry below.
        if (status == 0)
            sync.f.controller.respond("c1", "/proxy/journal", [](const HttpRequest&) { return Reply::unreachable(); });
        else
            sync.journal->failStatus = status;
        QVERIFY(sync.fire());
        // Events read before the failure stay shown and ready, whatever the failure.
        QCOMPARE(sync.phases(), (QList<Phase> { Phase::syncing, phase }));
        // What was read stays shown.
        QCOMPARE(sync.state().journal.size(), 2);
        QVERIFY(sync.state().ready);

        // A block holds the timer's passes back; other failures are tried again at the next tick.
        const qsizetype requests = sync.f.controller.requests.size();
        sync.published.clear();
        sync.timers.tick();
        QTest::qWait(20);
        // On a blocked phase the tick publishes nothing and sends no request; on other phases the
        // tick runs a pass that publishes.
        QCOMPARE(sync.published.isEmpty(), blocked);
        if (blocked)
            QCOMPARE(sync.f.controller.requests.size(), requests);

        // retry lifts the block and runs a pass at once, after the last cursor that was published.
        sync.journal->failStatus.reset();
        serveJournal(sync.f, sync.journal);
        const int reads = sync.journalReads();
        // The awaited retry makes exactly one read, at cursor 2, the last one published before the
        // failure, and picks up the third event.
        runTask(sync.controller->retry());
        QCOMPARE(sync.state().phase, Phase::synced);
        QCOMPARE(sync.journalReads(), reads + 1);
        QCOMPARE(sync.journal->reads.last(), 2);
        QCOMPARE(idsOf(sync.state().journal), sync.journal->eventIds());
    }

    void aPassThatFailsAfterSomePagesReadsThemAgain()
    {
        Sync sync;
        sync.journal->addEvents(150);
        auto journal = sync.journal;
        bool failedOnce = false;
        // Only the first GET after cursor 100 fails. The first pass had read the page at 0, but
        // publishes none of it and ends offline with an empty journal.
        sync.f.controller.respond("c1", "/proxy/journal", [&, journal](const HttpRequest& request) {
            if (request.method == "GET" && request.url.query().contains("after=100") && !failedOnce) {
                failedOnce = true;
                return Reply::unreachable();
            }
            const FakeProxyJournal::Answer answer
                = journal->answer(request.method, request.url, request.headers, request.body);
            return Reply::json(answer.status, answer.body);
        });
        QVERIFY(sync.build());
        QCOMPARE(sync.state().phase, Phase::offline);
        QVERIFY(sync.state().journal.isEmpty());

        QVERIFY(sync.fire());
        QCOMPARE(sync.state().phase, Phase::synced);
        // The next pass starts from cursor 0 again, so the pages of a failed pass are read twice:
        // 0, 0, 100.
        QCOMPARE(journal->reads, (QList<qint64> { 0, 0, 100 }));
        QCOMPARE(idsOf(sync.state().journal), journal->eventIds());
    }

    void aPassDuringAConfigurationRefreshEndsOfflineWithoutAsking()
    {
        Sync sync;
        QVERIFY(sync.build());
        // With the configuration request held, the refresh stays in progress. A tick in that time
        // ends offline and sends no request at all.
        sync.f.controller.hold("c1", "/proxy/config");
        auto refresh = sync.f.app->refreshProxyConfiguration();
        QVERIFY(sync.f.state().refreshingProxyConfiguration);
        const QStringList requests = sync.f.controller.requests;

        QVERIFY(sync.fire());
        QCOMPARE(sync.phases(), (QList<Phase> { Phase::syncing, Phase::offline }));
        QCOMPARE(sync.f.controller.requests, requests);

        sync.f.controller.releaseAll();
        runTask(std::move(refresh));
        // Once the refresh has finished, the next tick syncs normally.
        QVERIFY(sync.fire());
        QCOMPARE(sync.state().phase, Phase::synced);
    }

    void noPassRunsWithoutAJournalToSync_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::newRow("proxy sync off") << "sync off";
        QTest::newRow("no journal assigned") << "no journal";
        QTest::newRow("cloud-linked profile") << "cloud";
        QTest::newRow("plain controller") << "plain";
    }
    void noPassRunsWithoutAJournalToSync()
    {
        QFETCH(QString, setup);
        AppControllerFixture f;
        auto journal = serveJournal(f);
        if (setup == "sync off")
            connectProxy(f, true, false);
        else if (setup == "no journal")
            connectProxy(f, false, false);
        else
            connectStored(f, setup == "cloud" ? cloudBinding("c-1", true) : nullptr);
        FakeTimers timers;
        auto controller = ProxyJournalController::create(f.app, f.lifecycle.get(), timers.factory());
        // In every row, after the build, a tick and the waits, the controller stays paused and not
        // ready, and nothing is read or posted.
        controller->build();
        QTest::qWait(20);
        timers.tick();
        QTest::qWait(20);
        QCOMPARE(controller->state().phase, Phase::paused);
        QVERIFY(!controller->state().ready);
        QVERIFY(journal->reads.isEmpty());
        QVERIFY(journal->posted.isEmpty());
    }

    void switchingTheSyncOnStartsAPassAtOnce()
    {
        Sync sync(false);
        sync.journal->addEvents(1);
        sync.controller->build();
        QTest::qWait(20);
        QCOMPARE(sync.state().phase, Phase::paused);
        // With sync off the build still arms its one timer at the controller's period, but runs no
        // pass. Switching sync on starts a pass at once, with no tick.
        QCOMPARE(sync.timers.running().size(), 1);
        QCOMPARE(sync.timers.armed.first()->period, ProxyJournalController::period);

        runTask(sync.f.app->setProxyJournalSync(true));
        QVERIFY(spinUntil([&] { return sync.settled(); }));
        QCOMPARE(sync.state().phase, Phase::synced);
        QCOMPARE(sync.state().journal.size(), 1);
    }

    void aNewIdentityStartsTheJournalAfresh()
    {
        Sync sync;
        sync.journal->addEvents(5);
        QVERIFY(sync.build());
        QCOMPARE(sync.state().journal.size(), 5);

        // Another connection: the next pass resets to an empty journal and reads from the start.
        runTask(sync.f.app->connect("c1", proxyApiKey, true, QStringLiteral("Front office")));
        QVERIFY(sync.fire());
        // After the reconnect the pass first publishes paused with an empty journal, then reads
        // all 5 events again from cursor 0.
        QCOMPARE(sync.phases(), (QList<Phase> { Phase::paused, Phase::syncing, Phase::synced }));
        QVERIFY(sync.published.first().journal.isEmpty());
        QCOMPARE(sync.journal->reads.last(), 0);
        QCOMPARE(sync.state().journal.size(), 5);

        // Another journal assignment (a new revision) starts a pass by itself.
        const QString otherUuid = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");
        auto other = std::make_shared<FakeProxyJournal>(otherUuid, journalScope, proxyApiKey);
        other->addEvents(2);
        sync.f.controller.respond("c1", "/proxy/journal", [other](const HttpRequest& request) {
            const FakeProxyJournal::Answer answer
                = other->answer(request.method, request.url, request.headers, request.body);
            return Reply::json(answer.status, answer.body);
        });
        sync.f.controller.on("c1", "/proxy/config",
            Reply::json(200, journalConfigurationJson({ "default" }, otherUuid, journalScope, false, "r2")));
        sync.published.clear();
        runTask(sync.f.app->connect("c1", proxyApiKey, true, QStringLiteral("Front office")));
        // No tick is fired: the reconnect alone moves the scope to the other journal and settles.
        // The first state published is paused, and the other journal is read once, from cursor 0.
        QVERIFY(spinUntil([&] { return sync.state().scope == otherUuid && sync.settled(); }));
        QCOMPARE(sync.published.first().phase, Phase::paused);
        QCOMPARE(sync.state().scope, otherUuid);
        QCOMPARE(sync.state().journal.size(), 2);
        QCOMPARE(other->reads, QList<qint64> { 0 });
    }

    void leavingTheForegroundDropsThePassAndResumingStartsAgain()
    {
        Sync sync;
        sync.journal->addEvents(3);
        // The held journal route keeps the build's pass waiting on its first read.
        sync.f.controller.hold("c1", "/proxy/journal");
        sync.controller->build();
        QVERIFY(spinUntil([&] { return sync.f.controller.waiting() == 1; }));
        QCOMPARE(sync.state().phase, Phase::syncing);

        // The pause comes before the answer is released, so the answer that arrives is dropped:
        // the phase stays syncing and the journal stays empty.
        sync.f.lifecycle->report(AppLifecycle::State::paused);
        sync.f.controller.releaseAll();
        QVERIFY(spinUntil([&] { return sync.f.controller.waiting() == 0; }));
        QTest::qWait(20);
        // The stale result is not published.
        QCOMPARE(sync.state().phase, Phase::syncing);
        QVERIFY(sync.state().journal.isEmpty());

        // In the background the timer only resets the state.
        const qsizetype requests = sync.f.controller.requests.size();
        sync.published.clear();
        sync.timers.tick();
        QTest::qWait(20);
        QCOMPARE(sync.phases(), QList<Phase> { Phase::paused });
        QCOMPARE(sync.f.controller.requests.size(), requests);

        sync.published.clear();
        // Resuming publishes paused, syncing and synced, and reads from cursor 0, since nothing
        // from the dropped pass was kept.
        sync.f.lifecycle->report(AppLifecycle::State::resumed);
        QVERIFY(spinUntil([&] { return sync.settled(); }));
        QCOMPARE(sync.phases(), (QList<Phase> { Phase::paused, Phase::syncing, Phase::synced }));
        QCOMPARE(sync.state().journal.size(), 3);
        QCOMPARE(sync.journal->reads.last(), 0);
    }

    void passesDoNotOverlap()
    {
        Sync sync;
        sync.journal->addEvents(1);
        sync.f.controller.hold("c1", "/proxy/journal");
        sync.controller->build();
        QVERIFY(spinUntil([&] { return sync.f.controller.waiting() == 1; }));
        // While the build's pass is held, a tick and a retry start no second request. retry's task
        // is created before the release and awaited after it; in the end a single read, at 0, has
        // happened.
        sync.timers.tick();
        auto retried = sync.controller->retry();
        QTest::qWait(20);
        QCOMPARE(sync.f.controller.waiting(), 1);
        sync.f.controller.releaseAll();
        runTask(std::move(retried));
        QVERIFY(spinUntil([&] { return sync.settled(); }));
        QCOMPARE(sync.journal->reads, QList<qint64> { 0 });
        QCOMPARE(sync.state().journal.size(), 1);
    }

    void disposalStopsTheTimerAndEveryLaterPass()
    {
        Sync sync;
        QVERIFY(sync.build());
        sync.controller->dispose();
        // After dispose no timer runs. retry, pause and resume publish nothing, and the journal
        // keeps only the one read from the build.
        QCOMPARE(sync.timers.running().size(), 0);
        sync.published.clear();
        runTask(sync.controller->retry());
        sync.f.lifecycle->report(AppLifecycle::State::paused);
        sync.f.lifecycle->report(AppLifecycle::State::resumed);
        QTest::qWait(20);
        QVERIFY(sync.published.isEmpty());
        QCOMPARE(sync.journal->reads.size(), 1);
    }

    void theRegistryEntriesShareTheVaultsStoresAndTheController()
    {
        QTemporaryDir home;
        // The data home points at a temporary directory for this test and is unset at its end.
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        AppControllerFixture f;
        auto journal = serveJournal(f);
        connectProxy(f, true, true);
        journal->addEvents(2);
        auto secure = std::make_shared<FakeKeyValueStore>();
        auto data = std::make_shared<FakeKeyValueStore>();

        // The registry is given the fixture's controller and lifecycle, and a vault over the two
        // shared fake stores, so the test can inspect what the outbox writes.
        Registry registry;
        registry.overrideWithValue(appControllerProvider, f.app);
        registry.overrideWithValue(appLifecycleProvider, f.lifecycle);
        registry.override(cloudVaultProvider, [secure, data](Registry&) -> std::shared_ptr<CloudVault> {
            return HttpCloudVault::create(std::make_shared<CloudHttp>(), secure, data);
        });
        QVERIFY(*registry.read(proxyJournalEnabledProvider));
        // Reading the entry yields a controller that runs without an explicit build, reaching
        // synced with both events.
        auto controller = registry.read(proxyJournalProvider);
        QVERIFY(spinUntil([&] { return controller->state().phase == Phase::synced; }));
        QCOMPARE(controller->state().journal.size(), 2);

        // The outbox keeps its key in the vault's secure store and its queues in its data store.
        auto outbox = registry.read(proxyJournalOutboxProvider);
        // Recording an empty batch for the scope "scope" with a no-op sender leaves the outbox key
        // in the secure store and an empty JSON array as that scope's pending queue in the data
        // store.
        runTask(outbox->record(
            "scope", {}, [] { return true; }, [](QList<Json>) -> QCoro::Task<> { co_return; }));
        QVERIFY(secure->values.contains(ProxyJournalOutbox::keyName));
        QCOMPARE(data->values.value("proxy_pending_scope"), QStringLiteral("[]"));

        // Disposed with the registry: nothing runs any more.
        registry.dispose();
        // Disposing the registry also disposes the controller: a later retry reads nothing.
        const qsizetype reads = journal->reads.size();
        runTask(controller->retry());
        QCOMPARE(journal->reads.size(), reads);
        qunsetenv("XDG_DATA_HOME");
    }

    void aDisabledEntryStartsNothing()
    {
        AppControllerFixture f;
        auto journal = serveJournal(f);
        connectProxy(f, true, true);
        Registry registry;
        registry.overrideWithValue(appControllerProvider, f.app);
        registry.overrideWithValue(appLifecycleProvider, f.lifecycle);
        // With the enabled entry overridden to false, the controller read from the registry stays
        // paused and reads nothing, even after 30 ms.
        registry.overrideWithValue(proxyJournalEnabledProvider, std::make_shared<bool>(false));
        auto controller = registry.read(proxyJournalProvider);
        QTest::qWait(30);
        QCOMPARE(controller->state().phase, Phase::paused);
        QVERIFY(journal->reads.isEmpty());
    }
};

QTEST_GUILESS_MAIN(ProxyJournalControllerTest)
#include "tst_proxy_journal_controller.moc"
