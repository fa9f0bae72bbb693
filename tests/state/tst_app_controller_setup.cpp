/*
 * Drives AppController through an AppControllerFixture whose fake controller answers canned
 * replies per host and path, and checks first-start and add-controller setup, scanning, importing
 * a shared profile, certificate trust, and profile edits. Each slot builds a fresh fixture and
 * seeds profiles through f.profiles, then calls loadProfiles so the app sees them. It runs each
 * coroutine to its end with runTask and reads the last published state through f.state(). Store
 * failures are armed with failNext just before the call they should hit, so that order matters:
 * the first matching write after arming is the one that fails.
 */
#include "state/app_controller.h"

#include "api/controller_url.h"

#include "cloud/http_cloud_vault.h"
#include "storage/store_errors.h"
#include "support/app_controller_fixture.h"
#include "support/expect_failure.h"
#include "support/run_task.h"

#include <QTest>

using testsupport::AppControllerFixture;
using testsupport::runTask;
using Reply = testsupport::FakeController::Reply;

namespace {

// Canned /sites reply body with a single site, registered for the hosts these tests connect to so
// a connect can succeed.
const QByteArray oneSite = R"({"data":[{"id":"default","name":"Main"}]})";

// The controller's id comes from controllerIdFor(host), so two controllers built for the same host
// string share an id. The name is the host, and a nullopt fingerprint leaves the pin empty.
SavedController controllerAt(const QString& host, const QString& key, std::optional<QString> fingerprint)
{
    SavedController controller;
    controller.id = controllerIdFor(host);
    controller.name = host;
    controller.host = host;
    controller.apiKey = key;
    controller.certFingerprint = fingerprint;
    return controller;
}

// Stands in for discovery: with fail set the coroutine throws DiscoveryFailure instead of
// returning, so scan sees a failed run rather than an empty one.
QCoro::Task<QList<Discovered>> discovered(QList<Discovered> replies, bool fail)
{
    if (fail)
        throw DiscoveryFailure("no socket");
    co_return replies;
}

// A cloud binding whose server, key, token and revision are fixed; only the id and the owner flag
// vary, which is what the delete rows distinguish on.
std::shared_ptr<const CloudProfileBinding> bindingOf(const QString& cloudId, bool owner)
{
    auto binding = std::make_shared<CloudProfileBinding>();
    binding->server = QStringLiteral("https://cloud.example");
    binding->id = cloudId;
    binding->key = QStringLiteral("k");
    binding->token = QStringLiteral("t");
    binding->revision = 1;
    binding->owner = owner;
    return binding;
}

} // namespace

class AppControllerSetupTest : public QObject {
    Q_OBJECT
private slots:
    void setUpReturnsToTheScreenOfItsFirstStart()
    {
        AppControllerFixture f;
        f.controller.on("c1", "/sites", Reply::json(200, oneSite));
        // Connecting first puts the app on its home screen, so the cancel below is expected to
        // return there.
        runTask(f.app->connect("c1", "key-1", false, "Office"));
        f.app->showAddController();
        QCOMPARE(f.state().screen, AppScreen::addController);
        // Reached from a connected app, the add-controller setup is not a new profile.
        QVERIFY(!f.state().setup->isNewProfile);
        // Starting a profile setup over it flips isNewProfile. Cancelling still returns to home
        // and drops the setup entirely.
        f.app->startProfileSetup();
        QVERIFY(f.state().setup->isNewProfile);
        f.app->cancelSetup();
        QCOMPARE(f.state().screen, AppScreen::home);
        QVERIFY(!f.state().setup);
    }

    void finishSetupReplacesTheControllerOfTheSameAddress()
    {
        AppControllerFixture f;
        f.controller.on("192.168.1.1", "/sites", Reply::json(200, oneSite));
        const Profile profile = Profile::create("Shop").withController(controllerAt("https://192.168.1.1", "old", {}));
        runTask(f.profiles->upsert(profile));
        runTask(f.profiles->setSelectedId(profile.id));
        runTask(f.app->loadProfiles());
        f.app->showAddController();

        // A profile name of a single space makes finishSetup stop before contacting the
        // controller, as the empty request list shows.
        runTask(f.app->finishSetup("new", "Gateway", "192.168.1.1/", " ", false));
        QVERIFY(f.controller.requests.isEmpty());
        // Key and host are padded and the host has a trailing slash. One stored controller with
        // key new shows the padding is trimmed and the old entry replaced.
        runTask(f.app->finishSetup(" new ", "Gateway", " 192.168.1.1/ ", "Shop", false));
        QCOMPARE(f.state().screen, AppScreen::home);
        const Profile stored = f.storedProfiles().first();
        QCOMPARE(stored.controllers.size(), 1);
        QCOMPARE(stored.controllers.first().apiKey, QStringLiteral("new"));
    }

    void aSetUpWhoseSaveFailsKeepsTheSetUp()
    {
        AppControllerFixture f;
        f.controller.on("c1", "/sites", Reply::json(200, oneSite));
        f.app->startProfileSetup();
        // The next profile-store write fails, so the connect succeeds but saving the new profile
        // does not. The setup, the add-controller screen and an error must survive. The client
        // opened for the connect must be closed.
        f.profileValues->failNext("write", "disk full");
        runTask(f.app->finishSetup("key", "Office", "c1", "New place", false));
        QVERIFY(f.state().setup);
        QCOMPARE(f.state().screen, AppScreen::addController);
        QVERIFY(f.state().error);
        QVERIFY(!f.state().connecting);
        QVERIFY(f.controller.clients.first()->isClosed());
    }

    void scanKeepsLikelyControllers()
    {
        AppControllerFixture f;
        // Two discovered devices that differ only in their last text fields; the test expects the
        // scan to keep the first and drop the second.
        const Discovered gateway { "10.0.0.1", std::nullopt, QStringLiteral("gateway"), QStringLiteral("UDM-Pro"), {} };
        const Discovered accessPoint { "10.0.0.2", std::nullopt, QStringLiteral("ap"), QStringLiteral("U6-Lite"), {} };
        f.discover = [&](auto) { return discovered({ gateway, accessPoint }, false); };
        runTask(f.app->scan());
        QCOMPARE(f.state().discovered, QList<Discovered> { gateway });
        QVERIFY(!f.state().scanFoundNothing);
        // A failing discovery must end scanning and set scanFoundNothing. It must keep the list
        // from the previous scan rather than clear it.
        f.discover = [&](auto) { return discovered({}, true); };
        runTask(f.app->scan());
        QVERIFY(!f.state().scanning);
        QVERIFY(f.state().scanFoundNothing);
        QCOMPARE(f.state().discovered, QList<Discovered> { gateway });
    }

    void importSkipsAddressesThatCannotBeControllers()
    {
        AppControllerFixture f;
        f.controller.on("c1", "/sites", Reply::json(200, oneSite));
        ProfileShare share { "Shared", {} };
        // A non-http scheme: this entry is expected to be skipped without any request ever naming
        // c9.
        share.controllers.append(SharedController { "Bad", "ftp://c9", "key-9", std::nullopt, false, {} });
        share.controllers.append(SharedController { "One", "c1", "key-1", std::nullopt, false, { { "Guest", "pw" } } });
        // The same host as the entry above once the trailing slash is dropped. The stored key-2
        // shows the later entry replaces the earlier one. The Guest network from the earlier entry
        // is still stored as one manual network for c1.
        share.controllers.append(SharedController { "Same", "c1/", "key-2", std::nullopt, false, {} });
        runTask(f.app->importSharedProfile(share));

        const Profile stored = f.storedProfiles().first();
        QCOMPARE(stored.name, QStringLiteral("Shared"));
        QCOMPARE(stored.controllers.size(), 1);
        QCOMPARE(stored.controllers.first().apiKey, QStringLiteral("key-2"));
        QCOMPARE(runTask(f.wifi->manualNetworks(controllerIdFor("c1"))).size(), 1);
        QCOMPARE(f.state().screen, AppScreen::home);
        QVERIFY(!f.controller.requests.join(' ').contains("c9"));

        // A host containing a space cannot be a controller. A share with nothing usable stores no
        // profile, leaving the count at one.
        ProfileShare unusable { "Nothing", { SharedController { "Bad", "c 9", "key", std::nullopt, false, {} } } };
        runTask(f.app->importSharedProfile(unusable));
        QCOMPARE(f.storedProfiles().size(), 1);
    }

    void trustRepinsTheControllerTheWarningCameFrom()
    {
        AppControllerFixture f;
        f.controller.on("c1", "/sites", Reply::json(200, oneSite));
        // Every connect to c1 presents certificate new, which matches neither pinned fingerprint
        // below and so raises a warning.
        f.controller.presentCertificate("c1", "new");
        const Profile first
            = Profile::create("First").withController(controllerAt("c1", "key-a", QStringLiteral("aaa")));
        Profile second = Profile::create("Second").withController(controllerAt("c1", "key-b", QStringLiteral("bbb")));
        // Changing the id keeps the two profiles distinct, although both hold a controller with
        // the same controllerIdFor("c1") id.
        second.id += "x";
        runTask(f.profiles->upsert(first));
        runTask(f.profiles->upsert(second));
        runTask(f.app->loadProfiles());

        // The warning must carry the second profile's pin bbb. Trusting must repin only that
        // profile while the first keeps aaa.
        runTask(f.app->connectController(second.controllers.first(), second.id));
        QCOMPARE(f.state().certificateWarning->expectedFingerprint, QStringLiteral("bbb"));
        runTask(f.app->trustNewCertificate());
        const QList<Profile> stored = f.storedProfiles();
        QCOMPARE(stored.at(0).controllers.first().certFingerprint, std::optional<QString>("aaa"));
        QCOMPARE(stored.at(1).controllers.first().certFingerprint, std::optional<QString>("new"));
        QCOMPARE(f.state().screen, AppScreen::home);
        QVERIFY(!f.state().certificateWarning);
    }

    void trustWithoutASavedControllerFails()
    {
        AppControllerFixture f;
        f.controller.presentCertificate("c7", "new");
        // This controller belongs to no stored profile, so trust has nothing to repin and fails
        // with a StateError naming the host. The warning can still be dismissed afterwards.
        runTask(f.app->connectController(controllerAt("c7", "key", QStringLiteral("old"))));
        QVERIFY(f.state().certificateWarning);
        const StateError failure = testsupport::expectFailure<StateError>(f.app->trustNewCertificate());
        QCOMPARE(failure.message(), QStringLiteral("no controller for c7"));
        f.app->dismissCertificateWarning();
        QVERIFY(!f.state().certificateWarning);
    }

    // The real vault over in-memory stores: what a deleted profile leaves there.
    void deletingAProfileDropsItsLocalCloudData_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("storeFails");
        QTest::addColumn<bool>("dropped");
        // Owner and member bindings both lose their local outbox, snapshot and owner entries. A
        // local profile has no binding, so the x entries seeded below stay.
        QTest::newRow("owner") << "owner" << false << true;
        QTest::newRow("member") << "member" << false << true;
        QTest::newRow("local") << "local" << false << false;
        // The stored profile is still there, and so is its cloud data.
        QTest::newRow("owner, the store refuses") << "owner" << true << false;
    }
    void deletingAProfileDropsItsLocalCloudData()
    {
        QFETCH(QString, kind);
        QFETCH(bool, storeFails);
        QFETCH(bool, dropped);
        auto secure = std::make_shared<testsupport::FakeKeyValueStore>();
        auto data = std::make_shared<testsupport::FakeKeyValueStore>();
        // The real vault over two fake key-value stores, so the test can inspect which keys are
        // left after the delete.
        const std::shared_ptr<HttpCloudVault> vault = HttpCloudVault::create(std::make_shared<CloudHttp>(), secure, data);
        AppControllerFixture f(vault);
        Profile deleted = Profile::create("Shop").withController(controllerAt("c1", "k1", {}));
        deleted.id = QStringLiteral("p1");
        if (kind != "local")
            deleted.cloud = bindingOf("x", kind == "owner");
        Profile kept = Profile::create("Bar").withController(controllerAt("c2", "k2", {}));
        kept.id = QStringLiteral("p2");
        kept.cloud = bindingOf("y", true);
        runTask(f.profiles->upsert(deleted));
        runTask(f.profiles->upsert(kept));
        runTask(f.app->loadProfiles());
        // Outbox and snapshot keys are per cloud id (x, y), while the owner key below is per
        // profile id (p1, p2).
        for (const QString& id : { QStringLiteral("x"), QStringLiteral("y") }) {
            data->values.insert("cloud_outbox_" + id, "[]");
            data->values.insert("cloud_snapshot_" + id, "{}");
        }
        secure->values.insert("cloud_owner_" + deleted.id, "{}");
        secure->values.insert("cloud_owner_" + kept.id, "{}");
        if (storeFails)
            f.profileValues->failNext("write", "disk full");

        // In every row, p2 with cloud y must keep all three of its entries.
        runTask(f.app->deleteProfile(deleted.id));
        QCOMPARE(f.state().saveFailed, storeFails);
        QCOMPARE(data->values.contains("cloud_outbox_x"), !dropped);
        QCOMPARE(data->values.contains("cloud_snapshot_x"), !dropped);
        QCOMPARE(secure->values.contains("cloud_owner_" + deleted.id), !dropped);
        QVERIFY(data->values.contains("cloud_outbox_y") && data->values.contains("cloud_snapshot_y"));
        QVERIFY(secure->values.contains("cloud_owner_" + kept.id));
        vault->close();
    }

    void profileAndControllerEdits()
    {
        AppControllerFixture f;
        const Profile profile = Profile::create("Shop")
                                    .withController(controllerAt("c1", "k1", {}))
                                    .withController(controllerAt("c2", "k2", {}))
                                    .copyWith({ .activeControllerId = controllerIdFor("c1") });
        runTask(f.profiles->upsert(profile));
        runTask(f.profiles->setSelectedId(profile.id));
        runTask(f.app->loadProfiles());

        // The surrounding spaces are expected to be trimmed in the stored name.
        runTask(f.app->renameProfile(profile.id, "  Corner shop "));
        QCOMPARE(f.storedProfiles().first().name, QStringLiteral("Corner shop"));
        // Deleting the active controller c1 leaves c2 as the profile's active controller.
        runTask(f.app->deleteController(profile.id, controllerIdFor("c1")));
        QCOMPARE(f.state().profiles.first().controllers.size(), 1);
        QCOMPARE(f.state().profiles.first().activeController()->host, QStringLiteral("c2"));
        // With the write failing, the delete still removes the profile from state and clears the
        // selection. saveFailed is the only sign of the failure.
        f.profileValues->failNext("write", "disk full");
        runTask(f.app->deleteProfile(profile.id));
        QVERIFY(f.state().saveFailed);
        QVERIFY(f.state().profiles.isEmpty());
        QVERIFY(!f.state().selectedProfileId);
    }
};

QTEST_GUILESS_MAIN(AppControllerSetupTest)
#include "tst_app_controller_setup.moc"
