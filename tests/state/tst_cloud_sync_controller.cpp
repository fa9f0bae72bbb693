// The cloud sync controller over the real application controller, the real vault and the fake
// cloud service: ticks scheduled by profile changes, the lifecycle, its two operations, disposal,
// and two devices of one cloud profile kept in step, the crash between upload and install included.

#include "cloud/cloud_crypto.h"
#include "cloud/http_cloud_vault.h"
#include "state/app_controller.h"
#include "state/cloud_settings_sync.h"
#include "state/cloud_sync_controller.h"
#include "support/app_controller_fixture.h"
#include "support/cloud_code.h"
#include "support/fake_cloud_service.h"
#include "support/fake_key_value_store.h"
#include "support/fake_timers.h"
#include "support/journal_vault.h"
#include "support/spin_until.h"
#include "support/sync_engine_rig.h"

#include <QTest>

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// Route keys in the form the fake service counts, fails and holds them by: the status route's
// count tells how many polls a controller made, and holding the put route freezes an upload in
// flight.
const QString statusRoute = QStringLiteral("GET /v1/profiles/{id}/status");
const QString putRoute = QStringLiteral("PUT /v1/profiles/{id}");

// Stream limits of 2 s for the headers and 5 s of idleness, both above the 1 s keep-alive the fake
// service is given in init, so an open stream is not dropped as idle between keep-alives.
HttpCloudVault::Options quickStreams()
{
    HttpCloudVault::Options options;
    options.streamHeaderLimit = 2000ms;
    options.streamIdleLimit = 5000ms;
    return options;
}

// One device: the application controller over its own stores and vault, and its sync controller.
struct Device {
    // Members start in declaration order, so secure and data exist before the vault is built over
    // them, and the vault exists before the fixture f takes it; reordering the fields would pass
    // unbuilt pointers on.
    explicit Device(FakeCloudService& fake)
        : service(fake)
        , vault(HttpCloudVault::create(std::make_shared<CloudHttp>(), secure, data, quickStreams()))
        , f(vault)
    {
    }
    // The controller is disposed before the vault it uses is closed; sync stays null when build
    // was never called, so the check is needed for devices that only upload.
    ~Device()
    {
        if (sync)
            sync->dispose();
        vault->close();
    }

    // The stateChanged connection is made before build, so the very first published state also
    // lands in states; the clock lambda reads now, which only the test changes.
    void build()
    {
        CloudSyncController::Parts parts;
        parts.app = f.app;
        parts.vault = vault;
        parts.settings = f.settings;
        parts.wifi = f.wifi;
        parts.lifecycle = f.lifecycle.get();
        parts.timers = timers.factory();
        parts.clock = [this] { return now; };
        sync = CloudSyncController::create(parts);
        QObject::connect(
            sync.get(), &CloudSyncController::stateChanged, sync.get(), [this] { states.append(sync->state()); });
        sync->build();
    }

    // Storing the selection alone does not change the application state; reloading the profiles is
    // what makes selectedProfile return the new choice.
    void select(const QString& id)
    {
        runTask(f.profiles->setSelectedId(id));
        runTask(f.app->loadProfiles());
    }

    // The profile uploaded and installed as the settings card does it, then selected.
    Profile ownCafe()
    {
        runTask(f.app->loadProfiles());
        const Profile local = syncedCafe();
        const Json settings = runTask(collectCloudSettings(local, f.settings, f.wifi));
        // The vault's save returns the profile with its cloud binding, and installing that copy
        // makes it the stored, owned profile that the sync controller then keeps in step.
        const Profile saved = runTask(vault->save(local, settings, service.url()));
        const Profile installed = runTask(f.app->installCloudProfile(saved));
        select(installed.id);
        return installed;
    }

    CloudSyncPhase phase() const { return sync->state().phase; }
    std::optional<Profile> selected() const { return f.state().selectedProfile(); }

    FakeCloudService& service;
    std::shared_ptr<FakeKeyValueStore> secure = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<FakeKeyValueStore> data = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<HttpCloudVault> vault;
    AppControllerFixture f;
    FakeTimers timers;
    // The clock starts one hour into the steady clock and never advances by itself, so elapsed
    // time only changes when a test moves it.
    std::chrono::steady_clock::time_point now { std::chrono::hours(1) };
    std::shared_ptr<CloudSyncController> sync;
    QList<CloudSyncState> states;
};

// True when any journal entry's "id" equals the voucher id; the lookup falls back to a null Json,
// so an entry without an id never matches.
bool journalHolds(const CloudSyncState& state, const QString& voucher)
{
    return std::any_of(state.journal.cbegin(), state.journal.cend(),
        [&voucher](const Json& entry) { return entry.value("id", Json()) == json::toStd(voucher); });
}

} // namespace

class CloudSyncControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeCloudService> fake;

private slots:
    // Each test gets a fresh service, so counters, held routes, grants and profiles never carry
    // over from the previous test.
    void init()
    {
        fake = std::make_unique<FakeCloudService>();
        fake->streamOptions.keepAlive = 1000ms;
    }
    void cleanup() { fake.reset(); }

    void aProfileChangeTicksAtOnce_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::newRow("renaming the owner's profile") << true;
        QTest::newRow("switching its automatic sync on") << false;
    }
    // In the rename row log sync is on before build, so the first pass syncs and the rename must
    // reach the service as revision 2 and come back into the selected profile. In the other row
    // the controller stays paused and polls nothing until log sync is switched on, and then
    // exactly one status poll follows.
    void aProfileChangeTicksAtOnce()
    {
        QFETCH(bool, rename);
        Device a(*fake);
        const Profile owned = a.ownCafe();
        if (rename)
            runTask(a.f.app->setCloudLogSync(true));
        a.build();
        if (rename) {
            QVERIFY(spinUntil([&] { return a.phase() == CloudSyncPhase::synced; }));
            runTask(a.f.app->renameProfile(owned.id, QStringLiteral("Cafe Nord")));
            QVERIFY(spinUntil([&] { return fake->profiles[owned.cloud->id].revision == 2; }));
            QVERIFY(spinUntil([&] { return a.selected()->cloud->revision == 2; }));
        } else {
            // 50 ms gives any stray tick time to poll; the count must still be zero.
            QTest::qWait(50);
            QCOMPARE(a.phase(), CloudSyncPhase::paused);
            QCOMPARE(fake->count(statusRoute), 0);
            runTask(a.f.app->setCloudLogSync(true));
            QVERIFY(spinUntil([&] { return fake->count(statusRoute) == 1; }));
            QVERIFY(spinUntil([&] { return a.phase() == CloudSyncPhase::synced; }));
        }
        // No timer period passed: the ticks were the scheduled ones. Every state reached the signal.
        QVERIFY(!a.timers.running().isEmpty());
        QVERIFY(!a.states.isEmpty());
        QCOMPARE(a.states.last().phase, a.phase());
        // At least one published state passed through syncing, so passes really ran rather than
        // the phase being set directly.
        QVERIFY(std::any_of(a.states.cbegin(), a.states.cend(),
            [](const CloudSyncState& state) { return state.phase == CloudSyncPhase::syncing; }));
    }

    void theLifecyclePausesAndResumes()
    {
        Device a(*fake);
        a.ownCafe();
        runTask(a.f.app->setCloudLogSync(true));
        a.build();
        QVERIFY(spinUntil([&] { return a.phase() == CloudSyncPhase::synced; }));
        // Pausing is compared without spinning: the paused phase is published synchronously.
        // Resuming then costs exactly one more status poll.
        a.f.lifecycle->report(AppLifecycle::State::paused);
        QCOMPARE(a.phase(), CloudSyncPhase::paused);
        const int polls = fake->count(statusRoute);
        a.f.lifecycle->report(AppLifecycle::State::resumed);
        QVERIFY(spinUntil([&] { return fake->count(statusRoute) == polls + 1; }));
        QVERIFY(spinUntil([&] { return a.phase() == CloudSyncPhase::synced; }));
    }

    void syncNowLiftsAHaltAndResolvePassesItsFailureOn()
    {
        Device a(*fake);
        a.ownCafe();
        runTask(a.f.app->setCloudLogSync(true));
        fake->fail(statusRoute, FakeCloudService::status(401), 1);
        // One 401 on the status route drives the controller to denied; the failure is one-shot, so
        // the awaited syncNow makes exactly one more poll and ends in another phase.
        a.build();
        QVERIFY(spinUntil([&] { return a.phase() == CloudSyncPhase::denied; }));
        const int polls = fake->count(statusRoute);
        runTask(a.sync->syncNow());
        QCOMPARE(fake->count(statusRoute), polls + 1);
        QVERIFY(a.phase() != CloudSyncPhase::denied);

        // One 500 on the profile fetch makes resolve(true) fail with the code http_500, so the
        // error reaches the caller of resolve.
        fake->fail(QStringLiteral("GET /v1/profiles/{id}"), FakeCloudService::status(500), 1);
        QCOMPARE(cloudCode(a.sync->resolve(true)), QStringLiteral("http_500"));
    }

    void afterDisposalNothingRuns()
    {
        Device a(*fake);
        a.ownCafe();
        runTask(a.f.app->setCloudLogSync(true));
        a.build();
        QVERIFY(spinUntil([&] { return a.phase() == CloudSyncPhase::synced; }));
        // After dispose no timer is running, and syncNow, resolve and a rename all finish without
        // a single request or published state, even after 50 ms.
        a.sync->dispose();
        QVERIFY(a.timers.running().isEmpty());
        const qsizetype requests = fake->server().requests().size();
        const qsizetype states = a.states.size();
        runTask(a.sync->syncNow());
        runTask(a.sync->resolve(false));
        runTask(a.f.app->renameProfile(QStringLiteral("p1"), QStringLiteral("Later")));
        QTest::qWait(50);
        QCOMPARE(fake->server().requests().size(), requests);
        QCOMPARE(a.states.size(), states);
    }

    void twoDevicesStayInStep()
    {
        Device a(*fake);
        const Profile owned = a.ownCafe();
        // The member device holds a grant of the profile, as a join leaves it.
        const QString grantToken = CloudCrypto::random(32);
        FakeCloudService::Grant grant;
        grant.profileId = owned.cloud->id;
        grant.createdAt = fake->now;
        fake->grants.insert(CloudCrypto::hash(grantToken), grant);
        // The member's binding is the owner's with the owner flag cleared, the grant token in
        // place of the owner's, and log sync off.
        CloudProfileBinding shared = *owned.cloud;
        shared.owner = false;
        shared.token = grantToken;
        shared.syncLogs = false;
        Device b(*fake);
        runTask(b.f.app->loadProfiles());
        const Profile remote = runTask(b.vault->refresh(std::make_shared<const CloudProfileBinding>(shared)));
        const Profile member = runTask(b.f.app->installCloudProfile(remote, true));
        b.select(member.id);

        runTask(a.f.app->setCloudLogSync(true));
        runTask(b.f.app->setCloudLogSync(true));
        a.build();
        b.build();
        QVERIFY(spinUntil([&] { return a.phase() == CloudSyncPhase::synced && b.phase() == CloudSyncPhase::synced; }));

        runTask(a.f.app->renameProfile(owned.id, QStringLiteral("Cafe Nord")));
        QVERIFY(spinUntil([&] { return fake->profiles[owned.cloud->id].revision == 2; }));
        // B's timers are ticked on every spin, so B keeps running passes until the renamed profile
        // arrives.
        QVERIFY(spinUntil([&] {
            b.timers.tick();
            return b.selected()->name == u"Cafe Nord";
        }));
        // The rename arrives in place: the member keeps its local id and is still not the owner.
        QCOMPARE(b.selected()->id, member.id);
        QVERIFY(!b.selected()->cloud->owner);

        // What the member records reaches the owner's published journal through the stream's hints.
        runTask(b.vault->record(b.selected()->cloud, { voucherEntry("created", "v-9", "C-9") }));
        QVERIFY(spinUntil([&] { return journalHolds(a.sync->state(), QStringLiteral("v-9")); }));
    }

    void aCrashBetweenUploadAndInstallEndsInAConflictThatResolves()
    {
        Device a(*fake);
        const Profile owned = a.ownCafe();
        runTask(a.f.app->setCloudLogSync(true));
        a.build();
        QVERIFY(spinUntil([&] { return a.phase() == CloudSyncPhase::synced; }));

        // Holding the put lets the test arrange the storage failure after the upload is sent but
        // before its answer comes back.
        fake->hold(putRoute);
        runTask(a.f.app->renameProfile(owned.id, QStringLiteral("Cafe Nord")));
        QVERIFY(spinUntil([&] { return fake->heldCount(putRoute) == 1; }));
        // The upload goes through; storing the installed profile does not.
        a.f.profileValues->failNext(QStringLiteral("write"), QStringLiteral("disk full"));
        fake->release(putRoute);
        // The failed write ends the pass offline: the service holds revision 2 while the stored
        // profile still has revision 1.
        QVERIFY(spinUntil([&] { return a.phase() == CloudSyncPhase::offline; }));
        QCOMPARE(fake->profiles[owned.cloud->id].revision, 2);
        QCOMPARE(a.f.storedProfiles().first().cloud->revision, 1);

        // The next tick finds the cloud revision ahead of the stored one and ends in conflict;
        // resolve(true) then stores the cloud copy, with the new name and revision 2.
        a.timers.tick();
        QVERIFY(spinUntil([&] { return a.phase() == CloudSyncPhase::conflict; }));
        runTask(a.sync->resolve(true));
        const Profile stored = a.f.storedProfiles().first();
        QCOMPARE(stored.name, QStringLiteral("Cafe Nord"));
        QCOMPARE(stored.cloud->revision, 2);
        QVERIFY(spinUntil([&] { return a.phase() == CloudSyncPhase::synced; }));
    }
};

QTEST_GUILESS_MAIN(CloudSyncControllerTest)
#include "tst_cloud_sync_controller.moc"
