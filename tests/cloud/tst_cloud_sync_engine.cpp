// The sync engine over the real vault and the fake cloud service: when it stays paused, the owner's
// upload and conflicts, a member's install, the failure phases and halts, the live journal with its
// back-off on a moved steady clock, selections, resolving and disposal.

#include "cloud/cloud_config.h"
#include "cloud/cloud_crypto.h"
#include "cloud/cloud_exception.h"
#include "platform/windows_error.h"
#include "support/cloud_code.h"
#include "support/journal_vault.h"
#include "support/pending_task.h"
#include "support/same_json.h"
#include "support/spin_until.h"
#include "support/sync_engine_rig.h"

#include <QTest>

Q_DECLARE_METATYPE(CloudSyncPhase)

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// Routes are written as method and path template, the form fake->count and fake->fail use to pick
// out requests.
const QString statusRoute = QStringLiteral("GET /v1/profiles/{id}/status");
const QString putRoute = QStringLiteral("PUT /v1/profiles/{id}");
const QString profileRoute = QStringLiteral("GET /v1/profiles/{id}");

// Another owner device moves the cloud copy on: the same binding saves a renamed profile.
void saveElsewhere(FakeCloudService& fake, const Profile& profile, const Json& settings, const QString& name)
{
    // This vault has its own empty stores and shares only the binding, so it stands for another
    // device. Its save moves the cloud copy on a revision; from revision 1 the tests then expect
    // 2.
    auto other = HttpCloudVault::create(
        std::make_shared<CloudHttp>(), std::make_shared<FakeKeyValueStore>(), std::make_shared<FakeKeyValueStore>());
    runTask(other->save(profile.copyWith({ .name = name }), settings, fake.url()));
    other->close();
}

Profile withBinding(const Profile& profile, const std::function<void(CloudProfileBinding&)>& change)
{
    // The profile holds its binding through a shared pointer to const, so a changed binding means
    // a new profile copy.
    CloudProfileBinding binding = *profile.cloud;
    change(binding);
    return profile.copyWith({ .cloud = std::make_shared<const CloudProfileBinding>(binding) });
}

// The from argument lets a test look only at the states published after a given point.
QList<CloudSyncPhase> phasesOf(const QList<CloudSyncState>& states, qsizetype from = 0)
{
    QList<CloudSyncPhase> phases;
    for (qsizetype i = from; i < states.size(); ++i)
        phases.append(states[i].phase);
    return phases;
}

Json bodyOf(const RecordedRequest& request)
{
    return Json::parse(request.body.cbegin(), request.body.cend());
}

// This returns the last recorded request with the given method, or nothing if there is none.
std::optional<RecordedRequest> lastRequest(const FakeCloudService& fake, const QByteArray& method)
{
    std::optional<RecordedRequest> found;
    for (const RecordedRequest& request : fake.server().requests()) {
        if (request.method == method)
            found = request;
    }
    return found;
}

} // namespace

class CloudSyncEngineTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeCloudService> fake;

    // Ticks until the journal has delivered and the phase is synced.
    static bool settle(SyncEngineRig& rig)
    {
        // One tick may finish before the journal has delivered, so this keeps spinning until the
        // phase becomes synced.
        rig.tick();
        return spinUntil([&] { return rig.phase() == CloudSyncPhase::synced; });
    }

private slots:
    void init()
    {
        fake = std::make_unique<FakeCloudService>();
        // The fake's stream keep-alive is set to 1000 ms for every test.
        fake->streamOptions.keepAlive = 1000ms;
    }
    void cleanup() { fake.reset(); }

    void nothingRunsWithoutALiveSelection_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("no profile") << "none";
        QTest::newRow("no binding") << "local";
        QTest::newRow("automatic sync off") << "off";
        QTest::newRow("in the background") << "background";
    }
    void nothingRunsWithoutALiveSelection()
    {
        QFETCH(QString, how);
        SyncEngineRig rig(*fake);
        if (how != u"none")
            rig.ownOnService();
        if (how == u"local")
            rig.selected = syncedCafe();
        if (how == u"off")
            rig.selected = withSync(*rig.selected, false);
        if (how == u"background")
            rig.engine->foreground(false);
        fake->server().clearRequests();
        rig.engine->start();
        rig.timers.tick();
        // The wait gives any request that was wrongly started time to reach the fake before the
        // count is checked.
        QTest::qWait(50);
        QCOMPARE(rig.requests(), 0);
        QCOMPARE(rig.phase(), CloudSyncPhase::paused);
        for (const CloudSyncState& state : std::as_const(rig.published))
            QCOMPARE(state.phase, CloudSyncPhase::paused);
        const qsizetype published = rig.published.size();
        rig.tick();
        // A tick that leaves the state unchanged publishes nothing new.
        QCOMPARE(rig.published.size(), published);
        QCOMPARE(rig.timers.running().size(), 1);
        // Only one timer is running, with a 3000 ms period, in every one of the paused cases.
        QCOMPARE(rig.timers.running().first()->period, 3000ms);
    }

    void anOwnersChangeIsUploaded()
    {
        SyncEngineRig rig(*fake);
        const Profile owned = rig.ownOnService();
        rig.tick();
        // The first tick only asks for the status; nothing has changed locally, so nothing is
        // uploaded.
        QCOMPARE(fake->count(putRoute), 0);
        // The tick may end while the journal is still connecting, which is why both phases are
        // allowed here.
        QVERIFY(rig.phase() == CloudSyncPhase::syncing || rig.phase() == CloudSyncPhase::synced);
        QVERIFY(spinUntil([&] { return rig.phase() == CloudSyncPhase::synced; }));
        QCOMPARE(rig.logRetries, 1);

        rig.selected = rig.selected->copyWith({ .name = QStringLiteral("Cafe Nord") });
        rig.tick();
        QCOMPARE(fake->count(putRoute), 1);
        // The upload is conditional on the revision the device holds, 1, and the cloud copy then
        // moves to 2.
        QVERIFY(sameJson(bodyOf(*lastRequest(*fake, "PUT"))["expected_revision"], 1));
        QCOMPARE(fake->profiles[owned.cloud->id].revision, 2);
        QCOMPARE(rig.installs.size(), 1);
        const auto& [installed, remote] = rig.installs.first();
        // The device's own upload comes back as a local install carrying the new revision and the
        // configuration hash.
        QVERIFY(!remote);
        QCOMPARE(installed.name, QStringLiteral("Cafe Nord"));
        QCOMPARE(installed.cloud->revision, 2);
        QCOMPARE(installed.cloud->configHash, cloudConfigHash(installed, rig.settings));
        QCOMPARE(rig.phase(), CloudSyncPhase::synced);
    }

    void anOwnerStopsAtAConflict_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("conflict");
        QTest::newRow("the cloud moved on") << "moved" << true;
        QTest::newRow("no hash and another configuration") << "unknown differs" << true;
        QTest::newRow("no hash and the same configuration") << "unknown same" << false;
    }
    void anOwnerStopsAtAConflict()
    {
        QFETCH(QString, how);
        QFETCH(bool, conflict);
        SyncEngineRig rig(*fake);
        const Profile owned = rig.ownOnService();
        if (how == u"moved") {
            saveElsewhere(*fake, owned, rig.settings, QStringLiteral("Cafe Ost"));
            rig.selected = rig.selected->copyWith({ .name = QStringLiteral("Cafe Nord") });
        } else {
            // With configHash cleared, the engine cannot tell whether the device changed, so it
            // compares configurations: identical ones install the cloud copy, and differing ones
            // are a conflict.
            rig.selected = withBinding(*rig.selected, [](CloudProfileBinding& b) { b.configHash.clear(); });
            if (how == u"unknown differs")
                rig.selected = rig.selected->copyWith({ .name = QStringLiteral("Cafe Nord") });
        }
        const int puts = fake->count(putRoute);
        rig.tick();
        // None of these cases uploads anything.
        QCOMPARE(fake->count(putRoute), puts);
        if (conflict) {
            QCOMPARE(rig.phase(), CloudSyncPhase::conflict);
            QVERIFY(rig.installs.isEmpty());
        } else {
            QCOMPARE(rig.installs.size(), 1);
            QVERIFY(rig.installs.first().second);
            QCOMPARE(rig.selected->cloud->configHash, cloudConfigHash(*rig.selected, rig.settings));
            QVERIFY(rig.phase() != CloudSyncPhase::conflict);
        }
    }

    void aMemberInstallsANewerRevision()
    {
        SyncEngineRig rig(*fake);
        const Profile owned = rig.ownOnService();
        // A member never uploads: its own rename is dropped, and the newer cloud copy at revision
        // 2 is installed over it.
        rig.selected = withBinding(*rig.selected, [](CloudProfileBinding& b) {
            b.owner = false;
        }).copyWith({ .name = QStringLiteral("My own name") });
        saveElsewhere(*fake, owned, rig.settings, QStringLiteral("Cafe Ost"));
        const int puts = fake->count(putRoute);
        rig.tick();
        QCOMPARE(fake->count(putRoute), puts);
        QCOMPARE(rig.installs.size(), 1);
        QVERIFY(rig.installs.first().second);
        QCOMPARE(rig.selected->name, QStringLiteral("Cafe Ost"));
        QCOMPARE(rig.selected->cloud->revision, 2);
        QCOMPARE(rig.selected->activeControllerId, std::optional<QString>(QStringLiteral("c-main")));
    }

    void failuresBecomePhases_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<CloudSyncPhase>("phase");
        QTest::newRow("409 on the upload") << "409 put" << CloudSyncPhase::conflict;
        QTest::newRow("the status reports a lower revision") << "lower" << CloudSyncPhase::conflict;
        QTest::newRow("401 on the status") << "401" << CloudSyncPhase::denied;
        QTest::newRow("403 on the status") << "403" << CloudSyncPhase::denied;
        QTest::newRow("404 on the status") << "404" << CloudSyncPhase::denied;
        QTest::newRow("507 on the upload") << "507 put" << CloudSyncPhase::capacity;
        QTest::newRow("a platform error while saving") << "platform" << CloudSyncPhase::storageBlocked;
        QTest::newRow("500 on the status") << "500" << CloudSyncPhase::offline;
        QTest::newRow("a connection reset") << "reset" << CloudSyncPhase::offline;
    }
    void failuresBecomePhases()
    {
        QFETCH(QString, how);
        QFETCH(CloudSyncPhase, phase);
        SyncEngineRig rig(*fake);
        const Profile owned = rig.ownOnService();
        // A local change is needed so the engine reaches the upload or the save into the secure
        // store.
        if (how.endsWith(u"put") || how == u"platform")
            rig.selected = rig.selected->copyWith({ .name = QStringLiteral("Cafe Nord") });
        if (how == u"409 put" || how == u"507 put")
            fake->fail(putRoute, FakeCloudService::status(how.left(3).toInt()), 1);
        // The status reports revision 0, below the device's revision 1, and the engine treats that
        // as a conflict.
        if (how == u"lower")
            fake->fail(statusRoute,
                FakeCloudService::status(200,
                    QByteArray::fromStdString(
                        Json { { "id", json::toStd(owned.cloud->id) }, { "revision", 0 } }.dump())),
                1);
        if (how == u"401" || how == u"403" || how == u"404" || how == u"500")
            fake->fail(statusRoute, FakeCloudService::status(how.toInt()), 1);
        // The network stack sends a GET again once after a reset: every status request is reset.
        if (how == u"reset")
            fake->fail(statusRoute, ScriptedReply::fault(ScriptedReply::Action::reset));
        // The secure store's next write fails once with a platform error.
        if (how == u"platform")
            rig.secure->failNext(QStringLiteral("write"),
                std::make_exception_ptr(platform::WindowsError(platform::hresultFromWin32(5), "CredWriteW")));

        rig.engine->start();
        QVERIFY(spinUntil([&] { return rig.phase() == phase; }));
        fake->clearFaults();
        // Only the offline phase keeps polling. Every other phase halts until retry() is called.
        const bool halts = phase != CloudSyncPhase::offline;
        const int polls = fake->count(statusRoute);
        rig.timers.tick();
        if (halts) {
            QTest::qWait(100);
            QCOMPARE(fake->count(statusRoute), polls);
            // retry() lifts the halt and polls exactly once.
            runTask(rig.engine->retry());
            QCOMPARE(fake->count(statusRoute), polls + 1);
        } else {
            QVERIFY(spinUntil([&] { return fake->count(statusRoute) == polls + 1; }));
        }
    }

    void theJournalReconnectsWithABackOff()
    {
        fake->streamOptions.status = 500;
        SyncEngineRig rig(*fake);
        rig.ownOnService();
        const auto opened = [&] { return fake->count(streamRoute); };
        rig.tick();
        QVERIFY(spinUntil([&] { return rig.phase() == CloudSyncPhase::offline; }));
        QCOMPARE(opened(), 1);
        // The waits double from 2 s and are capped at 30 s. Each round first moves the clock 1 ms
        // short of the wait, when nothing may open, and then moves it to exactly the wait, when
        // one stream must open.
        for (const int wait : { 2, 4, 8, 16, 30, 30 }) {
            rig.now += std::chrono::seconds(wait) - 1ms;
            rig.tick();
            // A tick without a subscription ends offline.
            QCOMPARE(rig.phase(), CloudSyncPhase::offline);
            const int before = opened();
            QTest::qWait(20);
            QCOMPARE(opened(), before);
            rig.now += 1ms;
            rig.tick();
            QVERIFY(spinUntil([&] { return opened() == before + 1; }));
            QVERIFY(spinUntil([&] { return rig.phase() == CloudSyncPhase::offline; }));
            // The pause lets the failed stream and any resent request settle before the next count
            // is taken.
            QTest::qWait(100);
        }

        // A stream that delivered and was then closed waits 2 s again. The network stack may send a
        // request again on a connection the service closed, so the count is taken once it is quiet.
        fake->streamOptions.status = 200;
        // Moving 30 s on puts the clock past even the capped wait, so the next tick subscribes.
        rig.now += 30s;
        QVERIFY(settle(rig));
        fake->closeStreams(rig.selected->cloud->id);
        QVERIFY(spinUntil([&] { return rig.phase() == CloudSyncPhase::offline; }));
        QTest::qWait(100);
        const int before = opened();
        // After a stream that delivered, the back-off starts again at 2 s rather than staying at
        // 30 s.
        rig.now += 2s - 1ms;
        rig.tick();
        QCOMPARE(opened(), before);
        rig.now += 1ms;
        rig.tick();
        QVERIFY(spinUntil([&] { return opened() == before + 1; }));
    }

    void aRefusedJournalHalts()
    {
        fake->streamOptions.status = 401;
        SyncEngineRig rig(*fake);
        rig.ownOnService();
        rig.tick();
        // A 401 on the stream halts the engine as denied, and the timer then polls nothing more.
        QVERIFY2(spinUntil([&] { return rig.phase() == CloudSyncPhase::denied; }),
            qPrintable(cloudSyncPhaseName(rig.phase())));
        const int polls = fake->count(statusRoute);
        rig.timers.tick();
        QTest::qWait(50);
        QCOMPARE(fake->count(statusRoute), polls);
    }

    void aDeliveryWhileHaltedKeepsThePhase()
    {
        SyncEngineRig rig(*fake);
        const Profile owned = rig.ownOnService();
        QVERIFY(settle(rig));
        saveElsewhere(*fake, owned, rig.settings, QStringLiteral("Cafe Ost"));
        rig.selected = rig.selected->copyWith({ .name = QStringLiteral("Cafe Nord") });
        rig.tick();
        QCOMPARE(rig.phase(), CloudSyncPhase::conflict);
        postElsewhere(*fake, voucherEntry("created", "v-1"), rig.selected->cloud);
        // A delivery during a conflict still fills the journal and marks it ready, but it leaves
        // the phase unchanged.
        QVERIFY(spinUntil([&] { return rig.engine->state().journal.size() == 1; }));
        QCOMPARE(rig.phase(), CloudSyncPhase::conflict);
        QVERIFY(rig.engine->state().ready);
    }

    void selectionsDecideTheJournal()
    {
        SyncEngineRig rig(*fake);
        rig.ownOnService();
        postElsewhere(*fake, voucherEntry("created", "v-1"), rig.selected->cloud);
        QVERIFY(settle(rig));
        QCOMPARE(rig.engine->state().journal.size(), 1);

        // The same scope with a new token keeps the journal and its readiness.
        const Profile current = *rig.selected;
        rig.selected = withBinding(current, [](CloudProfileBinding& b) { b.token = CloudCrypto::random(32); });
        qsizetype from = rig.published.size();
        const int streams = fake->count(streamRoute);
        rig.tick();
        // The first state published after the new token is paused and still keeps the journal and
        // its readiness.
        QCOMPARE(rig.published.at(from).phase, CloudSyncPhase::paused);
        QCOMPARE(rig.published.at(from).journal.size(), 1);
        QVERIFY(rig.published.at(from).ready);
        // The tick ends at its refused status while its stream may still be on its way.
        QVERIFY(spinUntil([&] { return fake->count(streamRoute) == streams + 1; }));
        rig.selected = current;
        // The journal is ready already, so the tick ends synced before its stream and the page read
        // after it reach the service; a service slow to take the stream up makes that certain. The
        // page read follows the stream's answer: once it is in, nothing sent before the pause is left.
        const int pages = fake->count(pagesRoute);
        fake->server().holdConnections();
        QVERIFY(settle(rig));
        fake->server().releaseConnections();
        QVERIFY(spinUntil([&] { return fake->count(pagesRoute) == pages + 1; }));

        // Automatic sync off: paused, the stream closed, nothing more asked.
        rig.selected = withSync(current, false);
        rig.tick();
        QCOMPARE(rig.phase(), CloudSyncPhase::paused);
        QVERIFY(spinUntil([&] { return fake->openStreamCount(rig.selected->cloud->id) == 0; }));
        const int requests = rig.requests();
        rig.timers.tick();
        QTest::qWait(50);
        QCOMPARE(rig.requests(), requests);

        // Another profile: an empty journal, not ready.
        rig.selected = syncedCafe();
        rig.tick();
        QCOMPARE(rig.phase(), CloudSyncPhase::paused);
        // A profile without a binding clears the scope, the journal and its readiness.
        QCOMPARE(rig.engine->state().scope, QString());
        QVERIFY(rig.engine->state().journal.isEmpty());
        QVERIFY(!rig.engine->state().ready);
    }

    void theBackgroundPausesAndTheForegroundStartsAfresh()
    {
        fake->streamOptions.status = 401;
        SyncEngineRig rig(*fake);
        rig.ownOnService();
        rig.tick();
        QVERIFY(spinUntil([&] { return rig.phase() == CloudSyncPhase::denied; }));
        const int polls = fake->count(statusRoute);
        const int streams = fake->count(streamRoute);

        rig.engine->foreground(false);
        // Going to the background moves the phase to paused at once, without waiting for a tick.
        QCOMPARE(rig.phase(), CloudSyncPhase::paused);
        fake->streamOptions.status = 200;
        const qsizetype from = rig.published.size();
        rig.engine->foreground(true);
        // The first state after coming back to the foreground is paused, before the fresh tick
        // reports anything.
        QCOMPARE(rig.published.at(from).phase, CloudSyncPhase::paused);
        // The halt is lifted and the journal's wait cleared: the tick asks and subscribes at once.
        QVERIFY(spinUntil([&] { return fake->count(statusRoute) == polls + 1; }));
        QVERIFY(spinUntil([&] { return fake->count(streamRoute) == streams + 1; }));
        QVERIFY(spinUntil([&] { return rig.phase() == CloudSyncPhase::synced; }));
    }

    void aSelectionChangeDropsTheRunningTick()
    {
        SyncEngineRig rig(*fake);
        rig.ownOnService();
        fake->hold(statusRoute);
        // The tick is started and then held at its status request, so the selection can change
        // while it runs.
        auto ticking = launch(rig.engine->tick());
        QVERIFY(spinUntil([&] { return fake->heldCount(statusRoute) == 1; }));
        const Profile current = *rig.selected;
        rig.selected = withSync(current, false);
        const qsizetype from = rig.published.size();
        // The tick that the change schedules finds the engine busy after its selection step.
        rig.tick();
        fake->release(statusRoute);
        QVERIFY(spinUntil([&] { return ticking->done; }));
        QTest::qWait(50);
        // An empty outcome means the dropped tick finished without a failure.
        QCOMPARE(ticking->outcome, QString());
        // Only paused is published after the change, so the dropped tick's result never appears.
        QCOMPARE(phasesOf(rig.published, from), QList<CloudSyncPhase>({ CloudSyncPhase::paused }));
        QCOMPARE(rig.logRetries, 0);

        // Not left busy: the next live tick runs.
        rig.selected = current;
        QVERIFY(settle(rig));
    }

    void resolvingAConflict_data()
    {
        QTest::addColumn<bool>("useRemote");
        QTest::newRow("keep the cloud's") << true;
        QTest::newRow("upload this device's") << false;
    }
    void resolvingAConflict()
    {
        QFETCH(bool, useRemote);
        SyncEngineRig rig(*fake);
        const Profile owned = rig.ownOnService();
        saveElsewhere(*fake, owned, rig.settings, QStringLiteral("Cafe Ost"));
        rig.selected = rig.selected->copyWith({ .name = QStringLiteral("Cafe Nord") });
        rig.tick();
        QCOMPARE(rig.phase(), CloudSyncPhase::conflict);

        const qsizetype from = rig.published.size();
        const int polls = fake->count(statusRoute);
        // Keeping the cloud copy installs it as remote. Keeping this device's copy uploads it
        // against revision 2, which moves the cloud copy to 3.
        runTask(rig.engine->resolve(useRemote));
        QCOMPARE(rig.installs.last().second, useRemote);
        QCOMPARE(rig.selected->name, useRemote ? QStringLiteral("Cafe Ost") : QStringLiteral("Cafe Nord"));
        if (!useRemote) {
            QVERIFY(sameJson(bodyOf(*lastRequest(*fake, "PUT"))["expected_revision"], 2));
            QCOMPARE(fake->profiles[owned.cloud->id].revision, 3);
        }
        // A delivery of the journal may come between, with the phase it finds.
        QVERIFY(phasesOf(rig.published, from).contains(CloudSyncPhase::syncing));
        // Resolving polls the status exactly once afterwards.
        QCOMPARE(fake->count(statusRoute), polls + 1);
        QVERIFY(rig.phase() != CloudSyncPhase::conflict);
    }

    void keepingTheCloudsFailsAfterALocalChange()
    {
        SyncEngineRig rig(*fake);
        const Profile owned = rig.ownOnService();
        saveElsewhere(*fake, owned, rig.settings, QStringLiteral("Cafe Ost"));
        rig.selected = rig.selected->copyWith({ .name = QStringLiteral("Cafe Nord") });
        rig.tick();
        fake->hold(profileRoute);
        // The cloud copy is held in flight while the local profile changes again. resolve(true)
        // then refuses with http_409 and installs nothing.
        auto resolving = launch(rig.engine->resolve(true));
        QVERIFY(spinUntil([&] { return fake->heldCount(profileRoute) == 1; }));
        rig.selected = rig.selected->copyWith({ .name = QStringLiteral("Cafe Nord 2") });
        fake->release(profileRoute);
        QVERIFY(spinUntil([&] { return resolving->done; }));
        QCOMPARE(resolving->outcome, QStringLiteral("http_409"));
        QCOMPARE(rig.phase(), CloudSyncPhase::conflict);
        QVERIFY(rig.installs.isEmpty());
    }

    void resolveDoesNothingWhenItMayNot_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("a member") << "member";
        QTest::newRow("while busy") << "busy";
        QTest::newRow("automatic sync off") << "off";
    }
    void resolveDoesNothingWhenItMayNot()
    {
        QFETCH(QString, how);
        SyncEngineRig rig(*fake);
        rig.ownOnService();
        std::shared_ptr<PendingTask> ticking;
        if (how == u"member")
            rig.selected = withBinding(*rig.selected, [](CloudProfileBinding& b) { b.owner = false; });
        if (how == u"off")
            rig.selected = withSync(*rig.selected, false);
        if (how == u"busy") {
            fake->hold(statusRoute);
            ticking = launch(rig.engine->tick());
            QVERIFY(spinUntil([&] { return fake->heldCount(statusRoute) == 1; }));
        }
        const int reads = fake->count(profileRoute);
        // In each case resolve returns without reading the cloud profile and installs nothing.
        runTask(rig.engine->resolve(true));
        QCOMPARE(fake->count(profileRoute), reads);
        QVERIFY(rig.installs.isEmpty());
        if (ticking) {
            // The held tick is released so it can finish before the rig is destroyed.
            fake->release(statusRoute);
            QVERIFY(spinUntil([&] { return ticking->done; }));
        }
    }

    void disposingStopsEverything()
    {
        SyncEngineRig rig(*fake);
        rig.ownOnService();
        rig.engine->start();
        QVERIFY(spinUntil([&] { return rig.phase() == CloudSyncPhase::synced; }));
        // dispose stops the timers and closes the stream. After it, a delivery, a tick and a retry
        // publish nothing.
        rig.engine->dispose();
        QVERIFY(rig.timers.running().isEmpty());
        QVERIFY(spinUntil([&] { return fake->openStreamCount(rig.selected->cloud->id) == 0; }));
        const qsizetype published = rig.published.size();
        postElsewhere(*fake, voucherEntry("created", "v-1"), rig.selected->cloud);
        rig.tick();
        runTask(rig.engine->retry());
        QTest::qWait(50);
        QCOMPARE(rig.published.size(), published);
    }
};

QTEST_GUILESS_MAIN(CloudSyncEngineTest)
#include "tst_cloud_sync_engine.moc"
