// The application controller over the real vault and the fake cloud service: connecting a shared
// profile, deleting and leaving cloud profiles, and installing an owner's profile end-to-end.

#include "cloud/cloud_config.h"
#include "cloud/cloud_configuration.h"
#include "cloud/cloud_crypto.h"
#include "cloud/http_cloud_vault.h"
#include "state/app_controller.h"
#include "support/app_controller_fixture.h"
#include "support/fake_cloud_service.h"
#include "support/fake_key_value_store.h"
#include "support/spin_until.h"

#include <QTest>

using testsupport::AppControllerFixture;
using testsupport::FakeCloudService;
using testsupport::FakeKeyValueStore;
using testsupport::runTask;
using testsupport::spinUntil;

namespace {

// Random per-run secrets. The fake service is given only the hashes of the two tokens: the owner
// token's hash goes to addProfile, and the grant token's hash becomes the grant's key.
const QString rootKey = CloudCrypto::random(32);
const QString ownerToken = CloudCrypto::random(32);
const QString grantToken = CloudCrypto::random(32);
const QString cloudId = QStringLiteral("0b7c6f52-2f3e-4c1a-9d4e-5a6b7c8d9e0f");

// Each profile built here carries this one saved controller.
SavedController mainController()
{
    SavedController controller;
    controller.id = QStringLiteral("c-main");
    controller.name = QStringLiteral("Main");
    controller.host = QStringLiteral("10.0.0.1");
    controller.apiKey = QStringLiteral("k");
    return controller;
}

// Every binding points at revision 1 of the same cloudId and rootKey. The owner flag picks both
// the token and the owner field, so a member binding authenticates with grantToken, as the connect
// test checks in its Authorization header.
std::shared_ptr<const CloudProfileBinding> binding(const QString& server, bool owner)
{
    auto made = std::make_shared<CloudProfileBinding>();
    made->server = server;
    made->id = cloudId;
    made->key = rootKey;
    made->token = owner ? ownerToken : grantToken;
    made->revision = 1;
    made->owner = owner;
    return made;
}

// Passing nullptr for cloud gives a purely local profile with no cloud binding, as Cloud() and the
// install test do.
Profile localProfile(const QString& id, const QString& name, std::shared_ptr<const CloudProfileBinding> cloud)
{
    Profile profile;
    profile.id = id;
    profile.name = name;
    profile.controllers = { mainController() };
    profile.cloud = std::move(cloud);
    return profile;
}

// The controller over HttpCloudVault; the service holds revision 1 of the profile "Cafe" with
// one grant for a member device.
struct Cloud {
    FakeCloudService service;
    std::shared_ptr<FakeKeyValueStore> secure = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<FakeKeyValueStore> data = std::make_shared<FakeKeyValueStore>();
    // The vault writes through the two fake stores. The tests read secure for cloud_owner_<local
    // id> entries, and data for cloud_snapshot_ and cloud_outbox_ entries keyed by the cloud id.
    std::shared_ptr<HttpCloudVault> vault = HttpCloudVault::create(std::make_shared<CloudHttp>(), secure, data);
    // Members are initialised in declaration order, so vault exists before the fixture that is
    // built over it.
    AppControllerFixture f { vault };

    Cloud()
    {
        // The remote copy uses a different local id and the name "Cafe", so the connect test can
        // see the member keep its own id "m1" while taking the service's name.
        const Profile remote = localProfile(QStringLiteral("owner-local"), QStringLiteral("Cafe"), nullptr);
        const Json plaintext = configurationPlaintext(cloudProfilePayload(remote), Json::object());
        const auto owner = binding(service.url(), true);
        // Revision 1 is used both as the stored revision and in the sealing context. The key comes
        // from the owner binding, which shares rootKey with member bindings.
        service.addProfile(cloudId, CloudCrypto::hash(ownerToken), 1,
            CloudCrypto::seal(plaintext, configurationKey(*owner), configurationContext(cloudId, 1)));
        FakeCloudService::Grant grant;
        grant.profileId = cloudId;
        // The grant is created at the service's current time and is keyed by the grant token's
        // hash, so grantToken is accepted as a bearer from the start.
        grant.createdAt = service.now;
        service.grants.insert(CloudCrypto::hash(grantToken), grant);
    }

    // Storing, selecting and then reloading makes the app's state hold this profile as selected;
    // deleteCloudProfile and leaveCloudProfile take no argument and act on it.
    void storeAndSelect(const Profile& profile)
    {
        runTask(f.profiles->upsert(profile));
        runTask(f.profiles->setSelectedId(profile.id));
        runTask(f.app->loadProfiles());
    }
};

} // namespace

class CloudVaultControllerTest : public QObject {
    Q_OBJECT

private slots:
    void connectingASharedProfileInstallsTheServicesConfiguration()
    {
        Cloud c;
        const Profile member
            = localProfile(QStringLiteral("m1"), QStringLiteral("Old name"), binding(c.service.url(), false));
        runTask(c.f.profiles->upsert(member));
        runTask(c.f.app->loadProfiles());

        runTask(c.f.app->connectProfile(member));

        const auto& requests = c.service.server().requests();
        // Connecting a member profile costs exactly one request: a read of the profile, sent with
        // the grant token.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().target, "/v1/profiles/" + cloudId.toUtf8());
        QCOMPARE(requests.first().header("Authorization"), "Bearer " + grantToken.toUtf8());
        const QList<Profile> stored = c.f.storedProfiles();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().id, QStringLiteral("m1"));
        // The local id is kept, but the name now comes from the service's configuration, and the
        // binding stays a member binding.
        QCOMPARE(stored.first().name, QStringLiteral("Cafe"));
        QVERIFY(!stored.first().cloud->owner);
        QCOMPARE(stored.first().cloud->token, grantToken);
        // Connecting also leaves a snapshot in the data store under the cloud id.
        QVERIFY(c.data->values.contains("cloud_snapshot_" + cloudId));
    }

    void deletingTheOwnersProfileKeepsItLocally()
    {
        Cloud c;
        c.storeAndSelect(localProfile(QStringLiteral("p1"), QStringLiteral("Cafe"), binding(c.service.url(), true)));
        runTask(c.f.app->deleteCloudProfile());

        // The owner's delete removes the profile from the service with a single DELETE.
        QVERIFY(!c.service.profiles.contains(cloudId));
        QCOMPARE(c.service.count(QStringLiteral("DELETE /v1/profiles/{id}")), 1);
        const QList<Profile> stored = c.f.storedProfiles();
        QCOMPARE(stored.size(), 1);
        // The local profile survives with its cloud binding cleared, both in storage and in the
        // app's loaded state, and its owner credential is removed from the secure store.
        QVERIFY(!stored.first().cloud);
        QVERIFY(!c.f.state().profiles.first().cloud);
        QVERIFY(c.secure->calls.contains("remove cloud_owner_p1"));
    }

    void leavingASharedProfileForgetsItsLocalCloudKeys()
    {
        Cloud c;
        // Cached cloud data for the cloud id is seeded before leaving, so the empty data store
        // afterwards shows that leaving removes both entries.
        c.data->values.insert("cloud_snapshot_" + cloudId, "{}");
        c.data->values.insert("cloud_outbox_" + cloudId, "[]");
        c.storeAndSelect(localProfile(QStringLiteral("m1"), QStringLiteral("Cafe"), binding(c.service.url(), false)));
        runTask(c.f.app->leaveCloudProfile());

        QVERIFY(c.data->values.isEmpty());
        QVERIFY(c.f.storedProfiles().isEmpty());
        // Leaving drops the local profile too, yet sends nothing to the service.
        QVERIFY(c.service.server().requests().isEmpty());
    }

    void installingTheOwnersProfileFinishesItsSave()
    {
        Cloud c;
        // Saving a local profile without a binding against the service URL yields a profile with a
        // cloud binding and leaves a cloud_owner_p2 entry in the secure store.
        const Profile saved = runTask(c.vault->save(
            localProfile(QStringLiteral("p2"), QStringLiteral("Bar"), nullptr), Json::object(), c.service.url()));
        QVERIFY(c.secure->values.contains("cloud_owner_p2"));
        runTask(c.f.app->installCloudProfile(saved));
        // Installing removes that entry. The service then holds two profiles: the fixture's "Cafe"
        // and the new one.
        QVERIFY(!c.secure->values.contains("cloud_owner_p2"));
        QCOMPARE(c.f.storedProfiles().first().cloud->id, saved.cloud->id);
        QCOMPARE(c.service.profiles.size(), 2);
    }
};

QTEST_GUILESS_MAIN(CloudVaultControllerTest)
#include "tst_cloud_vault_controller.moc"
