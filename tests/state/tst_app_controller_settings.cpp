/*
 * Tests how AppController loads and changes device settings (Wi-Fi visibility and menu bar mode)
 * and how it installs, updates, deletes and leaves profiles shared through the cloud. The fixture
 * fakes the settings store, the menu-bar tray, the profile store and the cloud vault. Failures are
 * injected through failNext, the tray's fail flag or the vault's deleteFailure. Each test checks
 * both the in-memory state and what was stored. The helpers build controllers, cloud bindings and
 * profiles, and failureCode turns a thrown failure into a string so that data rows can name the
 * expected outcome.
 */
#include "state/app_controller.h"

#include "cloud/cloud_config.h"
#include "cloud/cloud_exception.h"
#include "state/cloud_settings_sync.h"
#include "support/app_controller_fixture.h"
#include "support/run_task.h"
#include "support/spin_until.h"

#include <QTest>

using testsupport::AppControllerFixture;
using testsupport::runTask;
using testsupport::spinUntil;

namespace {

// Two fixed timestamps, the first earlier than the second, used as lastUsedAt values that must
// survive a cloud update.
const QDateTime earlier(QDate(2026, 1, 5), QTime(9, 30));
const QDateTime later(QDate(2026, 2, 7), QTime(16, 15));

// Builds a saved controller whose name, host and key are all derived from its id. lastUsedAt is
// set only when one is passed.
SavedController controller(const QString& id, std::optional<QDateTime> lastUsedAt = std::nullopt)
{
    SavedController saved;
    saved.id = id;
    saved.name = id.toUpper();
    saved.host = id + QStringLiteral(".example");
    saved.apiKey = QStringLiteral("key-") + id;
    saved.lastUsedAt = lastUsedAt;
    return saved;
}

// Builds a shared, immutable binding with a fixed server, key and token. Callers vary the cloud
// id, the owner flag, the revision, syncLogs and the synced settings, which default to an empty
// JSON object.
std::shared_ptr<const CloudProfileBinding> binding(
    const QString& cloudId, bool owner, qint64 revision, bool syncLogs = false, Json settings = Json::object())
{
    CloudProfileBinding made;
    made.server = QStringLiteral("https://cloud.example");
    made.id = cloudId;
    made.key = QStringLiteral("k");
    made.token = QStringLiteral("t");
    made.revision = revision;
    made.owner = owner;
    made.settings = std::move(settings);
    made.syncLogs = syncLogs;
    return std::make_shared<const CloudProfileBinding>(made);
}

// Every profile starts with the one controller c1, which lets the deletion tests confirm that the
// controllers survive.
Profile profile(const QString& id, const QString& name, std::shared_ptr<const CloudProfileBinding> cloud = nullptr)
{
    Profile made;
    made.id = id;
    made.name = name;
    made.cloud = std::move(cloud);
    made.controllers = { controller("c1") };
    return made;
}

// Serialises each stored profile to text, so comparing before and after catches any change to
// storage.
QStringList storedJson(AppControllerFixture& f)
{
    QStringList texts;
    for (const Profile& stored : f.storedProfiles())
        texts << json::dump(stored.toJson());
    return texts;
}

// Stores and selects the profile, then has the app load the profiles so that its state reflects
// them before the action under test.
QCoro::Task<void> storeAndSelect(AppControllerFixture& f, Profile stored)
{
    co_await f.profiles->upsert(stored);
    co_await f.profiles->setSelectedId(stored.id);
    co_await f.app->loadProfiles();
}

// Returns the CloudException code, the what() text of any other std::exception, or an empty string
// when nothing threw. In the data rows an empty expected code therefore means success.
QString failureCode(std::function<void()> action)
{
    try {
        action();
    } catch (const CloudException& e) {
        return e.code();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

class AppControllerSettingsTest : public QObject {
    Q_OBJECT
private slots:
    // The defaults are Wi-Fi visible and menu bar mode off, and the tray is still initialised once
    // with false. A failed visibility read keeps the default but still loads the mode. A failed
    // mode read leaves the mode off and initialises no tray. A tray failure becomes the error
    // message, while the mode stays on.
    void loadSettings_data()
    {
        QTest::addColumn<QString>("wifiVisible"); // stored value, empty for none
        QTest::addColumn<QString>("menuBarMode");
        QTest::addColumn<QString>("failing"); // "", "wifi read", "mode read", "tray"
        QTest::addColumn<bool>("expectedVisible");
        QTest::addColumn<bool>("expectedMode");
        QTest::addColumn<QList<bool>>("expectedInits");
        QTest::addColumn<QString>("expectedError");

        QTest::newRow("defaults") << ""
                                  << ""
                                  << "" << true << false << QList<bool> { false } << "";
        QTest::newRow("stored values") << "false"
                                       << "true"
                                       << "" << false << true << QList<bool> { true } << "";
        QTest::newRow("an unreadable visibility is skipped")
            << "false"
            << "true"
            << "wifi read" << true << true << QList<bool> { true } << "";
        QTest::newRow("an unreadable mode starts no tray") << "false"
                                                           << "true"
                                                           << "mode read" << false << false << QList<bool>() << "";
        QTest::newRow("a tray failure is the error; the mode stays")
            << ""
            << "true"
            << "tray" << true << true << QList<bool> { true } << "tray unavailable";
    }
    void loadSettings()
    {
        QFETCH(QString, wifiVisible);
        QFETCH(QString, menuBarMode);
        QFETCH(QString, failing);
        QFETCH(bool, expectedVisible);
        QFETCH(bool, expectedMode);
        QFETCH(QList<bool>, expectedInits);
        QFETCH(QString, expectedError);

        AppControllerFixture f;
        if (!wifiVisible.isEmpty())
            f.settingsValues->values.insert("wifi_visible", wifiVisible);
        if (!menuBarMode.isEmpty())
            f.settingsValues->values.insert("menu_bar_mode_enabled", menuBarMode);
        f.menuBar->fail = failing == QLatin1String("tray");
        if (failing == QLatin1String("wifi read"))
            f.settingsValues->failNext("read", "locked");
        // In the mode-read case, the gate lets exactly one read through and the test waits until a
        // second read is recorded. Only then does it arm the failure and open the gate, so the
        // failure hits the mode read and not the visibility read.
        QCoro::Task<void> load = [&] {
            if (failing != QLatin1String("mode read"))
                return f.app->loadSettings();
            // Let the first read through, then fail the second.
            f.settingsValues->gate.close();
            QCoro::Task<void> task = f.app->loadSettings();
            f.settingsValues->gate.step();
            spinUntil([&] { return f.settingsValues->calls.size() == 2; });
            f.settingsValues->failNext("read", "locked");
            f.settingsValues->gate.open();
            return task;
        }();
        runTask(std::move(load));

        QCOMPARE(f.state().wifiVisible, expectedVisible);
        QCOMPARE(f.state().menuBarModeEnabled, expectedMode);
        QCOMPARE(f.menuBar->inits, expectedInits);
        QCOMPARE(f.state().error ? f.state().error->message : QString(), expectedError);
    }

    // Each row gives the injected failure, the mode expected afterwards, the stored text, the
    // calls that enable the tray, and the error message.
    void toggleMenuBarMode_data()
    {
        QTest::addColumn<QString>("failing"); // "", "store", "tray"
        QTest::addColumn<bool>("expectedMode");
        QTest::addColumn<QString>("expectedStored");
        QTest::addColumn<QList<bool>>("expectedEnabled");
        QTest::addColumn<QString>("expectedError");

        QTest::newRow("switched on") << "" << true << "true" << QList<bool> { true } << "";
        QTest::newRow("storing fails") << "store" << false << "" << QList<bool>() << "locked";
        // The stored value is not rolled back.
        QTest::newRow("the tray fails") << "tray" << false << "true" << QList<bool> { true } << "tray unavailable";
    }
    void toggleMenuBarMode()
    {
        QFETCH(QString, failing);
        QFETCH(bool, expectedMode);
        QFETCH(QString, expectedStored);
        QFETCH(QList<bool>, expectedEnabled);
        QFETCH(QString, expectedError);

        AppControllerFixture f;
        if (failing == QLatin1String("store"))
            f.settingsValues->failNext("write", "locked");
        f.menuBar->fail = failing == QLatin1String("tray");
        runTask(f.app->toggleMenuBarMode());

        // The switch moved at once, before anything was stored.
        QVERIFY(f.states.first().menuBarModeEnabled);
        // A store failure turns the switch back off, stores nothing and never touches the tray. A
        // tray failure turns it off too, but the stored "true" stays.
        QCOMPARE(f.state().menuBarModeEnabled, expectedMode);
        QCOMPARE(f.settingsValues->values.value("menu_bar_mode_enabled"), expectedStored);
        QCOMPARE(f.menuBar->enabled, expectedEnabled);
        QCOMPARE(f.state().error ? f.state().error->message : QString(), expectedError);
    }

    // The stored profile is either unlinked, or bound to cloud x at revision 3 as owner or member,
    // or bound as owner to a different cloud y. A member copy never replaces the owner's profile.
    // A cloud copy that lands on an unlinked profile's id conflicts, unless it is the owner's own
    // upload. A revision below 3 is stale, while an equal or higher one is accepted. A member copy
    // with no match installs under its own id.
    void installChecks_data()
    {
        QTest::addColumn<QString>("stored"); // "unlinked", "owner", "member", "elsewhere" (p1 linked to another)
        QTest::addColumn<QString>("storedId");
        QTest::addColumn<QString>("incomingId");
        QTest::addColumn<bool>("incomingOwner");
        QTest::addColumn<qint64>("incomingRevision");
        QTest::addColumn<QString>("expectedCode"); // empty: installed
        QTest::addColumn<QString>("expectedId");

        QTest::newRow("a member copy never replaces the owner's profile")
            << "owner"
            << "p1"
            << "cloud-x" << false << qint64(5) << "owner_profile_exists"
            << "";
        QTest::newRow("a cloud copy over an unlinked profile of the same id")
            << "unlinked"
            << "p1"
            << "p1" << false << qint64(1) << "profile_conflict"
            << "";
        QTest::newRow("an owner's first upload of its unlinked profile") << "unlinked"
                                                                         << "p1"
                                                                         << "p1" << true << qint64(1) << ""
                                                                         << "p1";
        QTest::newRow("an owner's profile over one linked elsewhere") << "elsewhere"
                                                                      << "p1"
                                                                      << "p1" << true << qint64(1) << "profile_conflict"
                                                                      << "";
        QTest::newRow("an older revision") << "member"
                                           << "m1"
                                           << "cloud-x" << false << qint64(2) << "stale_configuration"
                                           << "";
        QTest::newRow("an equal revision") << "member"
                                           << "m1"
                                           << "cloud-x" << false << qint64(3) << ""
                                           << "m1";
        QTest::newRow("the owner's own update") << "owner"
                                                << "p1"
                                                << "cloud-x" << true << qint64(4) << ""
                                                << "p1";
        QTest::newRow("a new member copy") << "unlinked"
                                           << "p1"
                                           << "cloud-x" << false << qint64(1) << ""
                                           << "cloud-x";
    }
    // On failure, the stored text must be unchanged and no vault save may finish. On success, one
    // profile is stored when the install reuses the stored id and two otherwise. The last one
    // stored must equal the returned profile, and it must also be last in the state.
    void installChecks()
    {
        QFETCH(QString, stored);
        QFETCH(QString, storedId);
        QFETCH(QString, incomingId);
        QFETCH(bool, incomingOwner);
        QFETCH(qint64, incomingRevision);
        QFETCH(QString, expectedCode);
        QFETCH(QString, expectedId);

        AppControllerFixture f;
        std::shared_ptr<const CloudProfileBinding> storedBinding;
        if (stored == QLatin1String("owner"))
            storedBinding = binding("x", true, 3);
        else if (stored == QLatin1String("member"))
            storedBinding = binding("x", false, 3);
        else if (stored == QLatin1String("elsewhere"))
            storedBinding = binding("y", true, 3);
        runTask(f.profiles->upsert(profile(storedId, "Stored", storedBinding)));
        const QStringList before = storedJson(f);

        const Profile incoming = profile(incomingId, "From the cloud", binding("x", incomingOwner, incomingRevision));
        std::optional<Profile> installed;
        const QString code = failureCode([&] { installed = runTask(f.app->installCloudProfile(incoming)); });

        QCOMPARE(code, expectedCode);
        if (!expectedCode.isEmpty()) {
            QCOMPARE(storedJson(f), before);
            QVERIFY(f.vault->finishedSaves.isEmpty());
            return;
        }
        QCOMPARE(installed->id, expectedId);
        QCOMPARE(installed->name, QStringLiteral("From the cloud"));
        QCOMPARE(installed->cloud->revision, incomingRevision);
        const QList<Profile> now = f.storedProfiles();
        QCOMPARE(now.size(), expectedId == storedId ? 1 : 2);
        QCOMPARE(json::dump(now.last().toJson()), json::dump(installed->toJson()));
        QCOMPARE(f.state().profiles.last().id, expectedId);
        // Only an owner's save has a pending owner binding to drop.
        QCOMPARE(f.vault->finishedSaves.size(), incomingOwner ? 1 : 0);
    }

    // Only the name, the revision and the controller list come from the incoming copy. The stored
    // id, syncLogs, active controller, lastUsedAt and proxySync all stay. For c2, which is in both
    // lists, the stored lastUsedAt is kept. c1 is dropped, and the new c3 arrives without a
    // timestamp.
    void anUpdateKeepsThisDevicesState()
    {
        AppControllerFixture f;
        Profile stored = profile("m1", "Old name", binding("x", false, 3, /*syncLogs=*/true));
        stored.controllers = { controller("c1", earlier), controller("c2", later) };
        stored.activeControllerId = "c2";
        stored.lastUsedAt = later;
        stored.proxySync = true;
        runTask(f.profiles->upsert(stored));

        Profile incoming = profile("cloud-x", "New name", binding("x", false, 4, /*syncLogs=*/false));
        incoming.controllers = { controller("c2"), controller("c3") };
        incoming.activeControllerId = "c3";
        const Profile installed = runTask(f.app->installCloudProfile(incoming));

        QCOMPARE(installed.id, QStringLiteral("m1"));
        QCOMPARE(installed.name, QStringLiteral("New name"));
        QVERIFY(installed.cloud->syncLogs);
        QCOMPARE(installed.cloud->revision, qint64(4));
        QCOMPARE(installed.activeControllerId, std::optional<QString>("c2"));
        QCOMPARE(installed.lastUsedAt, std::optional<QDateTime>(later));
        QVERIFY(installed.proxySync);
        QCOMPARE(installed.controllers.size(), 2);
        QCOMPARE(installed.controllers[0].id, QStringLiteral("c2"));
        QCOMPARE(installed.controllers[0].lastUsedAt, std::optional<QDateTime>(later));
        QCOMPARE(installed.controllers[1].id, QStringLiteral("c3"));
        QVERIFY(!installed.controllers[1].lastUsedAt);
        QCOMPARE(f.storedProfiles().size(), 1);
    }

    // The first row's presets are listed out of order, yet they cause no settings bump and read
    // back as 30, 60, 1440. Replacing them bumps the counter once.
    void aRemoteInstallAppliesTheSyncedSettings_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<qint64>("expectedBumps");
        QTest::addColumn<QList<qint64>>("expectedPresets");

        QTest::newRow("nothing changes") << QByteArray(R"({"validity_presets":[1440,60,30],"language":"de"})")
                                         << qint64(0) << QList<qint64> { 30, 60, 1440 };
        QTest::newRow("new presets") << QByteArray(R"({"validity_presets":[15,45]})") << qint64(1)
                                     << QList<qint64> { 15, 45 };
    }
    void aRemoteInstallAppliesTheSyncedSettings()
    {
        QFETCH(QByteArray, settings);
        QFETCH(qint64, expectedBumps);
        QFETCH(QList<qint64>, expectedPresets);

        AppControllerFixture f;
        const Profile incoming
            = profile("cloud-x", "Shared", binding("x", false, 1, false, *json::parse(std::string_view(settings))));
        // The true argument makes the install apply the binding's synced settings on this device.
        const Profile installed = runTask(f.app->installCloudProfile(incoming, true));

        QCOMPARE(f.settingsApplied->value(), expectedBumps);
        QCOMPARE(runTask(f.settings->getValidityPresets()), expectedPresets);
        // The language travels with the profile but is never made this device's own.
        QCOMPARE(runTask(f.settings->getLanguage()), std::nullopt);
        // The hash is computed over the settings read back from this device after they were
        // applied, so a later comparison sees no change. The same hash must also reach the store.
        const Json collected = runTask(collectCloudSettings(installed, f.settings, f.wifi));
        QCOMPARE(installed.cloud->configHash, cloudConfigHash(installed, collected));
        QVERIFY(!installed.cloud->configHash.isEmpty());
        QCOMPARE(f.storedProfiles().first().cloud->configHash, installed.cloud->configHash);
    }

    // When the owner deletes, the vault deletes the profile and it stays only as an unlinked local
    // profile. A member's call deletes nothing and throws nothing. A service failure changes
    // nothing locally. If the local write fails after the vault has deleted, "locked" is thrown
    // and the profile stays linked both in the state and in storage.
    void deleteCloudProfile_data()
    {
        QTest::addColumn<bool>("owner");
        QTest::addColumn<QString>("failing"); // "", "service", "store"
        QTest::addColumn<QString>("expectedFailure");
        QTest::addColumn<bool>("expectedLinked"); // in the state

        QTest::newRow("the owner's profile stays as a local one") << true << ""
                                                                  << "" << false;
        QTest::newRow("a member's copy is not the member's to delete") << false << ""
                                                                       << "" << true;
        QTest::newRow("the service fails: nothing local changes") << true << "service"
                                                                  << "http_500" << true;
        QTest::newRow("the local store fails after the service deleted it") << true << "store"
                                                                            << "locked" << true;
    }
    void deleteCloudProfile()
    {
        QFETCH(bool, owner);
        QFETCH(QString, failing);
        QFETCH(QString, expectedFailure);
        QFETCH(bool, expectedLinked);

        AppControllerFixture f;
        runTask(storeAndSelect(f, profile("p1", "Office", binding("x", owner, 2))));
        if (failing == QLatin1String("service"))
            f.vault->deleteFailure = "http_500";
        else if (failing == QLatin1String("store"))
            f.profileValues->failNext("write", "locked");

        // In every row the profile keeps its controller and no cloud log is left pending.
        QCOMPARE(failureCode([&] { runTask(f.app->deleteCloudProfile()); }), expectedFailure);
        QCOMPARE(f.vault->deleted.size(), owner ? 1 : 0);
        QCOMPARE(bool(f.state().profiles.first().cloud), expectedLinked);
        QCOMPARE(bool(f.storedProfiles().first().cloud), expectedLinked);
        QCOMPARE(f.state().profiles.first().controllers.size(), 1);
        QVERIFY(!f.state().cloudLogPending);
    }

    void leaveCloudProfile_data()
    {
        QTest::addColumn<bool>("owner");
        QTest::newRow("a member leaves") << false;
        QTest::newRow("an owner does not") << true;
    }
    // A member leaving makes the vault forget the profile, removes it from storage and from the
    // state, and clears the selection in both. For an owner the call leaves all of these in place.
    void leaveCloudProfile()
    {
        QFETCH(bool, owner);
        AppControllerFixture f;
        runTask(storeAndSelect(f, profile("p1", "Office", binding("x", owner, 2))));
        runTask(f.app->leaveCloudProfile());

        QCOMPARE(f.vault->forgotten.size(), owner ? 0 : 1);
        QCOMPARE(f.storedProfiles().size(), owner ? 1 : 0);
        QCOMPARE(f.state().profiles.size(), owner ? 1 : 0);
        QCOMPARE(f.state().selectedProfileId.has_value(), owner);
        QCOMPARE(runTask(f.profiles->selectedId()).has_value(), owner);
    }
};

QTEST_GUILESS_MAIN(AppControllerSettingsTest)
#include "tst_app_controller_settings.moc"
