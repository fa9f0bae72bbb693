// The vault's profile operations against the fake cloud service over real HTTP: the first upload and
// its resumption after a crash, later saves, refusals, the permission test, reading a configuration
// back (with vectors sealed outside this code base), the revision, deleting and forgetting.

#include "cloud/cloud_config.h"
#include "cloud/cloud_configuration.h"
#include "cloud/cloud_crypto.h"
#include "cloud/cloud_exception.h"
#include "cloud/http_cloud_vault.h"
#include "storage/store_errors.h"
#include "support/cloud_code.h"
#include "support/cloud_vectors.h"
#include "support/expect_failure.h"
#include "support/fake_cloud_service.h"
#include "support/fake_key_value_store.h"
#include "support/same_json.h"

#include <QRegularExpression>
#include <QTest>

using testsupport::cafe;
using testsupport::cloudCode;
using testsupport::expectFailure;
using testsupport::FakeCloudService;
using testsupport::FakeKeyValueStore;
using testsupport::runTask;
using testsupport::sameJson;
using testsupport::sentBody;
using testsupport::sentRoutes;
using testsupport::vectorEnvelope;
using testsupport::vectorId;
using testsupport::vectorKey;
using testsupport::vectorToken;

namespace {

// Builds a binding for the vector profile's identity (id, key and token from the sealed vectors)
// on the given server and revision; owner defaults to true, and passing false models a member, as
// the read_only refusals below show. The remaining fields keep their default-constructed values.
std::shared_ptr<const CloudProfileBinding> binding(const QString& server, qint64 revision, bool owner = true)
{
    auto result = std::make_shared<CloudProfileBinding>();
    result->server = server;
    result->id = vectorId;
    result->key = vectorKey;
    result->token = vectorToken;
    result->revision = revision;
    result->owner = owner;
    return result;
}

// Copies the cafe profile, changing only its cloud binding, so a test can start from a profile
// that is already linked to the service.
Profile linked(std::shared_ptr<const CloudProfileBinding> cloud)
{
    return cafe().copyWith({ .cloud = std::move(cloud) });
}

// The nested print object lets the tests check that nested settings survive sealing, hashing and
// reading back, not just flat keys.
Json settings()
{
    return Json { { "voucher_minutes", 60 }, { "print", { { "copies", 2 } } } };
}

// Each test builds a fresh Vault, so the fake service and both stores start empty. The vault
// shares the two store objects with the test, so a test can seed or inspect them directly. Per the
// assertions below, the secure store holds the pending owner binding under cloud_owner_ plus the
// local profile id, and the data store holds snapshots under cloud_snapshot_ plus the cloud id.
struct Vault {
    FakeCloudService service;
    std::shared_ptr<FakeKeyValueStore> secure = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<FakeKeyValueStore> data = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<HttpCloudVault> vault = HttpCloudVault::create(std::make_shared<CloudHttp>(), secure, data);

    // Returns the method and path of every request the fake received, in arrival order.
    QStringList routes() const { return sentRoutes(service); }
    // The fake holds the vector profile at revision 1, owned by the vector token.
    void seedVector() { service.addProfile(vectorId, CloudCrypto::hash(vectorToken), 1, vectorEnvelope()); }
    // Returns the parsed JSON body of the request at the given index in that same order.
    Json body(int index) const { return sentBody(service, index); }
};

} // namespace

// Each private slot is one Qt test, and a slot ending in _data supplies the rows for the slot of
// the same name without that suffix.
class HttpCloudVaultProfilesTest : public QObject {
    Q_OBJECT

private slots:
    // A profile with no binding must first check the service info and then create the profile with
    // a POST, which gives a fresh identity at revision 1.
    void theFirstSaveCreatesTheProfile()
    {
        Vault v;
        const Profile saved = runTask(v.vault->save(cafe(), settings(), v.service.url()));

        QCOMPARE(v.routes(), QStringList({ "GET /v1/info", "POST /v1/profiles" }));
        const Json body = v.body(1);
        // The POST body has exactly three keys, and the test fixes that the first two are id and
        // then owner_hash.
        QCOMPARE(body.size(), 3u);
        QCOMPARE(QString::fromStdString(body.begin().key()), QStringLiteral("id"));
        QCOMPARE(QString::fromStdString((++body.begin()).key()), QStringLiteral("owner_hash"));

        const auto& cloud = *saved.cloud;
        QCOMPARE(cloud.server, v.service.url());
        // The new id must be a lower-case hyphenated UUID.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                    .match(cloud.id)
                    .hasMatch());
        QCOMPARE(cloud.key.size(), 43);
        QCOMPARE(cloud.token.size(), 43);
        QCOMPARE(cloud.revision, 1);
        QVERIFY(cloud.owner);
        QVERIFY(!cloud.syncLogs);
        QVERIFY(sameJson(cloud.settings, settings()));
        QCOMPARE(cloud.configHash, cloudConfigHash(cafe(), settings()));
        // The service gets only a hash of the new token as owner_hash. The returned binding keeps
        // the token itself.
        QVERIFY(sameJson(body["owner_hash"], json::toStd(CloudCrypto::hash(cloud.token))));
        // The local profile id p1 is the suffix of the pending owner key checked next.
        QCOMPARE(saved.id, QStringLiteral("p1"));

        // Until finishSave runs, the full owner binding stays in the secure store, so an
        // interrupted save can later resume with the same identity.
        QCOMPARE(v.secure->values.value("cloud_owner_p1"), json::dump(cloud.toJson()));
        // The snapshot records the revision and exactly the envelope the service stored.
        const Json snapshot = Json::parse(v.data->values.value("cloud_snapshot_" + cloud.id).toStdString());
        QVERIFY(sameJson(snapshot["revision"], 1));
        QVERIFY(sameJson(snapshot["envelope"], v.service.profiles[cloud.id].envelope));

        // The envelope opens under the revision-1 context but fails authentication under revision
        // 2, which shows that the revision is bound into the sealing.
        const Json plaintext
            = v.service.openProfile(cloud.id, configurationKey(cloud), configurationContext(cloud.id, 1));
        QVERIFY(sameJson(plaintext, configurationPlaintext(cloudProfilePayload(cafe()), settings())));
        QVERIFY_THROWS_EXCEPTION(CryptoAuthenticationException,
            v.service.openProfile(cloud.id, configurationKey(cloud), configurationContext(cloud.id, 2)));

        // finishSave clears the pending owner entry, so a later save is no longer treated as a
        // resumption.
        runTask(v.vault->finishSave(saved));
        QVERIFY(!v.secure->values.contains("cloud_owner_p1"));
    }

    // This models a crash after the service accepted the first POST. The pending binding sits in
    // the secure store, and the fake already holds that profile at revision 1.
    void anInterruptedFirstSaveResumesWithItsIdentity()
    {
        Vault v;
        v.seedVector();
        auto pending = binding(v.service.url(), 1);
        v.secure->values.insert("cloud_owner_p1", json::dump(pending->toJson()));

        const Profile saved = runTask(v.vault->save(cafe(), settings(), v.service.url()));

        // The vault still posts. It then reads its own profile back and updates it with a PUT,
        // instead of creating a second profile, so the service ends with one profile at revision
        // 2.
        QCOMPARE(v.routes(),
            QStringList({ "GET /v1/info", "POST /v1/profiles", "GET /v1/profiles/" + vectorId,
                "PUT /v1/profiles/" + vectorId }));
        QVERIFY(sameJson(v.body(3)["expected_revision"], 1));
        QCOMPARE(saved.cloud->id, vectorId);
        QCOMPARE(saved.cloud->token, vectorToken);
        QCOMPARE(saved.cloud->revision, 2);
        // The stored pending binding is rewritten with the new revision, so a second interruption
        // would resume from revision 2.
        QCOMPARE(
            CloudProfileBinding::fromJson(Json::parse(v.secure->values.value("cloud_owner_p1").toStdString())).revision,
            2);
        QCOMPARE(v.service.profiles.size(), 1);
        QCOMPARE(v.service.profiles[vectorId].revision, 2);
        // openProfile throws if the envelope fails to open, so this line alone asserts that the
        // stored envelope is sealed for revision 2.
        v.service.openProfile(vectorId, configurationKey(*saved.cloud), configurationContext(vectorId, 2));
    }

    // The read-back names a different id, so the save is refused as invalid_configuration and no
    // PUT is ever sent.
    void aResumedSaveNeedsItsOwnProfileBack()
    {
        Vault v;
        v.seedVector();
        v.secure->values.insert("cloud_owner_p1", json::dump(binding(v.service.url(), 1)->toJson()));
        v.service.fail(QStringLiteral("GET /v1/profiles/{id}"),
            FakeCloudService::status(200, R"({"id":"another","revision":1,"envelope":{}})"));
        QCOMPARE(
            cloudCode(v.vault->save(cafe(), settings(), v.service.url())), QStringLiteral("invalid_configuration"));
        QCOMPARE(v.service.count(QStringLiteral("PUT /v1/profiles/{id}")), 0);
    }

    // A profile that already has a binding skips the info check and the POST and goes straight to
    // a PUT that carries the revision it last knew.
    void aLaterSaveWritesTheNextRevision()
    {
        Vault v;
        v.seedVector();
        const Profile saved = runTask(v.vault->save(linked(binding(v.service.url(), 1)), settings(), v.service.url()));
        QCOMPARE(v.routes(), QStringList({ "PUT /v1/profiles/" + vectorId }));
        QVERIFY(sameJson(v.body(0)["expected_revision"], 1));
        QCOMPARE(saved.cloud->revision, 2);

        // Another device saved first: the service holds revision 2 now.
        QCOMPARE(cloudCode(v.vault->save(linked(binding(v.service.url(), 1)), settings(), v.service.url())),
            QStringLiteral("http_409"));
    }

    // The routes column lists the requests expected before each refusal. An empty list means the
    // refusal comes before any network use, as for a member, a binding to another server or a
    // plain-http URL. A pending binding for another server is only caught after the info request.
    void saveRefusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("routes");
        QTest::newRow("member") << "member"
                                << "read_only" << QStringList();
        QTest::newRow("binding of another server") << "other binding"
                                                   << "service_mismatch" << QStringList();
        QTest::newRow("pending of another server") << "other pending"
                                                   << "service_mismatch" << QStringList({ "GET /v1/info" });
        QTest::newRow("another service") << "wrong info"
                                         << "invalid_service_info" << QStringList({ "GET /v1/info" });
        QTest::newRow("registration closed") << "closed"
                                             << "registration_closed" << QStringList({ "GET /v1/info" });
        QTest::newRow("plain http elsewhere") << "bad url"
                                              << "invalid_service_url" << QStringList();
    }

    // Each kind changes exactly one thing from an otherwise normal first save of the cafe profile.
    void saveRefusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, code);
        QFETCH(QStringList, routes);
        Vault v;
        Profile profile = cafe();
        QString server = v.service.url();
        if (kind == u"member")
            profile = linked(binding(v.service.url(), 1, false));
        if (kind == u"other binding")
            profile = linked(binding(QStringLiteral("https://sync.example"), 1));
        if (kind == u"other pending")
            v.secure->values.insert(
                "cloud_owner_p1", json::dump(binding(QStringLiteral("https://sync.example"), 1)->toJson()));
        if (kind == u"wrong info")
            v.service.info["service"] = "another";
        if (kind == u"closed")
            v.service.setRegistrationOpen(false);
        if (kind == u"bad url")
            server = QStringLiteral("http://sync.example");
        // Every refusal must surface as its own cloud error code, with no requests beyond those
        // listed in the row.
        QCOMPARE(cloudCode(v.vault->save(profile, settings(), server)), code);
        QCOMPARE(v.routes(), routes);
    }

    // falseAt is the 1-based call on which the permission callback first answers false. The rows
    // show a first save asking before sealing and again before the POST, a later save asking
    // before its PUT, and a resumed save asking a third time, after reading its profile back.
    void thePermissionIsAskedBeforeEveryUpload_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("falseAt");
        QTest::addColumn<QStringList>("routes");
        QTest::addColumn<bool>("snapshot");
        QTest::newRow("first save, before sealing") << "first" << 1 << QStringList({ "GET /v1/info" }) << false;
        QTest::newRow("first save, before the POST") << "first" << 2 << QStringList({ "GET /v1/info" }) << true;
        QTest::newRow("later save, before the PUT") << "later" << 2 << QStringList() << true;
        QTest::newRow("resumed save, before the PUT")
            << "resumed" << 3 << QStringList({ "GET /v1/info", "POST /v1/profiles", "GET /v1/profiles/" + vectorId })
            << true;
    }

    void thePermissionIsAskedBeforeEveryUpload()
    {
        QFETCH(QString, kind);
        QFETCH(int, falseAt);
        QFETCH(QStringList, routes);
        QFETCH(bool, snapshot);
        Vault v;
        Profile profile = cafe();
        if (kind != u"first")
            v.seedVector();
        if (kind == u"later")
            profile = linked(binding(v.service.url(), 1));
        if (kind == u"resumed")
            v.secure->values.insert("cloud_owner_p1", json::dump(binding(v.service.url(), 1)->toJson()));
        int asked = 0;
        // Example: with falseAt 2 the first call gives ++asked = 1 < 2, which is true, and the
        // second gives 2 < 2, which is false.
        const auto permitted = [&asked, falseAt] { return ++asked < falseAt; };

        QCOMPARE(
            cloudCode(v.vault->save(profile, settings(), v.service.url(), permitted)), QStringLiteral("sync_disabled"));
        QCOMPARE(v.routes(), routes);
        // In every row the pending owner entry is in the secure store after the refusal, so a
        // refusal never loses the identity.
        QVERIFY(v.secure->values.contains("cloud_owner_p1"));
        // The snapshot column records whether the data store saw a snapshot write before the
        // callback refused.
        const bool snapshotWritten = std::any_of(v.data->calls.begin(), v.data->calls.end(),
            [](const QString& call) { return call.startsWith(QStringLiteral("write cloud_snapshot_")); });
        QCOMPARE(snapshotWritten, snapshot);
        // The service copy stays at revision 1, which shows that nothing was uploaded.
        if (kind != u"first")
            QCOMPARE(v.service.profiles[vectorId].revision, 1);
    }

    // If storing the owner binding fails, the save stops with a StateError after only the info
    // request, so a profile is never created whose identity was not stored first.
    void aFailedStoreWriteStopsTheSaveBeforeTheUpload()
    {
        Vault v;
        v.secure->failNext(QStringLiteral("write"), QStringLiteral("locked"));
        expectFailure<StateError>(v.vault->save(cafe(), settings(), v.service.url()));
        QCOMPARE(v.routes(), QStringList({ "GET /v1/info" }));
    }

    // Reading back the vector gives a profile whose id is "cloud-" followed by the cloud id, with
    // controllers from the sealed payload, no proxy sync and no last-used time. The binding's
    // revision, owner and syncLogs come from the given binding.
    void refreshOpensTheVector()
    {
        Vault v;
        v.seedVector();
        auto given = std::make_shared<CloudProfileBinding>(*binding(v.service.url(), 1));
        given->syncLogs = true;
        const Profile profile = runTask(v.vault->refresh(given));

        QCOMPARE(profile.id, "cloud-" + vectorId);
        QCOMPARE(profile.name, QStringLiteral("Cafe"));
        QCOMPARE(profile.controllers.size(), 1);
        QCOMPARE(profile.controllers[0].name, QStringLiteral("Main"));
        QCOMPARE(profile.controllers[0].host, QStringLiteral("10.0.0.1"));
        QCOMPARE(profile.controllers[0].apiKey, QStringLiteral("k"));
        QVERIFY(!profile.proxySync);
        QVERIFY(!profile.lastUsedAt);
        QCOMPARE(profile.cloud->revision, 1);
        QVERIFY(profile.cloud->owner);
        QVERIFY(profile.cloud->syncLogs);
        QVERIFY(sameJson(profile.cloud->settings, Json::object()));
        // The vector's settings are an empty object, so the hash is taken over the returned
        // profile with empty settings.
        QCOMPARE(profile.cloud->configHash, cloudConfigHash(profile, Json::object()));
        QVERIFY(v.data->values.contains("cloud_snapshot_" + vectorId));
    }

    // Each reply replaces the service's GET answer. A revision below the binding's (1 against 2)
    // is stale. Text, and 2^64-1, which does not fit a signed 64-bit revision, are type errors.
    // Revision 3 fails authentication because the envelope was sealed for revision 1.
    void refreshFailures_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<qint64>("bindingRevision");
        QTest::addColumn<QString>("expected");
        const auto reply = [](const char* id, Json revision, Json envelope) {
            return QByteArray::fromStdString(
                Json { { "id", id }, { "revision", revision }, { "envelope", envelope } }.dump());
        };
        const std::string id = json::toStd(vectorId);
        QTest::newRow("another id") << reply("another", 1, vectorEnvelope()) << qint64(1) << "stale_configuration";
        QTest::newRow("older revision") << reply(id.c_str(), 1, vectorEnvelope()) << qint64(2) << "stale_configuration";
        QTest::newRow("revision as text") << reply(id.c_str(), "5", vectorEnvelope()) << qint64(1) << "TypeError";
        QTest::newRow("revision beyond 64 bits")
            << reply(id.c_str(), Json(18446744073709551615u), vectorEnvelope()) << qint64(1) << "TypeError";
        QTest::newRow("sealed for another revision")
            << reply(id.c_str(), 3, vectorEnvelope()) << qint64(1) << "authentication";
        QTest::newRow("envelope not an object") << reply(id.c_str(), 1, "x") << qint64(1) << "TypeError";
    }

    void refreshFailures()
    {
        QFETCH(QByteArray, reply);
        QFETCH(qint64, bindingRevision);
        QFETCH(QString, expected);
        Vault v;
        v.seedVector();
        v.service.fail(QStringLiteral("GET /v1/profiles/{id}"), FakeCloudService::status(200, reply));
        // outcome stays empty if refresh succeeds, and no row expects that, so an unexpected
        // success fails the comparison.
        QString outcome;
        try {
            runTask(v.vault->refresh(binding(v.service.url(), bindingRevision)));
        } catch (const CloudException& failure) {
            outcome = failure.code();
        } catch (const TypeError&) {
            outcome = QStringLiteral("TypeError");
        } catch (const CryptoAuthenticationException&) {
            outcome = QStringLiteral("authentication");
        }
        QCOMPARE(outcome, expected);
        // No failure, of any kind, may leave a snapshot behind.
        QVERIFY(!v.data->values.contains("cloud_snapshot_" + vectorId));
    }

    // Each row seals a plaintext built from the cafe payload and then overrides one top-level key,
    // or, when the key is null, uses an altered profile payload instead. An empty expected code
    // means refresh must succeed.
    void refreshRefusesConfigurationsItCannotUse_data()
    {
        QTest::addColumn<QByteArray>("plaintext");
        QTest::addColumn<QString>("expected");
        const Json payload = cloudProfilePayload(cafe());
        const auto with = [&payload](const char* key, Json value, Json profile = Json()) {
            Json plaintext = configurationPlaintext(profile.is_null() ? payload : profile, Json::object());
            if (key)
                plaintext[key] = std::move(value);
            return QByteArray::fromStdString(plaintext.dump());
        };
        Json noControllers = payload;
        noControllers["controllers"] = Json::array();
        Json blankName = payload;
        blankName["name"] = "   ";
        // A name padded with spaces is accepted and kept untrimmed, while a name of only spaces
        // (the blank row) is refused.
        QTest::newRow("usable, name untrimmed") << with("profile", [&] {
            Json spaced = payload;
            spaced["name"] = " Cafe ";
            return spaced;
        }()) << "";
        QTest::newRow("schema 2") << with("schema", 2) << "invalid_configuration";
        QTest::newRow("not read-only") << with("read_only", false) << "invalid_configuration";
        QTest::newRow("no controllers") << with(nullptr, nullptr, noControllers) << "invalid_configuration";
        QTest::newRow("blank name") << with(nullptr, nullptr, blankName) << "invalid_configuration";
        QTest::newRow("settings not an object") << with("settings", Json::array()) << "TypeError";
        QTest::newRow("profile not an object") << with("profile", "Cafe") << "TypeError";
    }

    void refreshRefusesConfigurationsItCannotUse()
    {
        QFETCH(QByteArray, plaintext);
        QFETCH(QString, expected);
        Vault v;
        auto given = binding(v.service.url(), 4);
        // Sealing with the binding's key and the revision-4 context lets the envelope
        // authenticate, so only the content checks can reject it.
        const Json envelope = CloudCrypto::seal(
            Json::parse(plaintext.toStdString()), configurationKey(*given), configurationContext(vectorId, 4));
        v.service.addProfile(vectorId, CloudCrypto::hash(vectorToken), 4, envelope);
        QString outcome;
        try {
            const Profile profile = runTask(v.vault->refresh(given));
            // Only the usable row reaches this line, because in every other row refresh throws
            // before it.
            QCOMPARE(profile.name, QStringLiteral(" Cafe "));
        } catch (const CloudException& failure) {
            outcome = failure.code();
        } catch (const TypeError&) {
            outcome = QStringLiteral("TypeError");
        }
        QCOMPARE(outcome, expected);
    }

    // Equal or higher service revisions are returned as they are (3 gives "3", 7 gives "7"). A
    // lower one, another id, or a revision sent as text all count as stale_configuration, where
    // refresh would report a text revision as a TypeError.
    void revisionIsTheServicesUnlessStale_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expected");
        const auto status = [](const QString& id, Json revision) {
            return QByteArray::fromStdString(Json { { "id", json::toStd(id) }, { "revision", revision } }.dump());
        };
        QTest::newRow("equal") << status(vectorId, 3) << "3";
        QTest::newRow("higher") << status(vectorId, 7) << "7";
        QTest::newRow("lower") << status(vectorId, 2) << "stale_configuration";
        QTest::newRow("another id") << status(QStringLiteral("another"), 3) << "stale_configuration";
        QTest::newRow("revision as text") << status(vectorId, "3") << "stale_configuration";
    }

    void revisionIsTheServicesUnlessStale()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        Vault v;
        v.seedVector();
        v.service.fail(QStringLiteral("GET /v1/profiles/{id}/status"), FakeCloudService::status(200, reply));
        QString outcome;
        try {
            outcome = QString::number(runTask(v.vault->revision(binding(v.service.url(), 3))));
        } catch (const CloudException& failure) {
            outcome = failure.code();
        }
        QCOMPARE(outcome, expected);
        // The first request the fake saw carries the binding's token as a bearer credential, so
        // the status read is authenticated and sends no info request first.
        QCOMPARE(v.service.server().requests().first().header("Authorization"), "Bearer " + vectorToken.toUtf8());
    }

    // A status of 0 leaves the fake to delete normally. 404 and 401 still count as success and
    // forget the local keys, while 500 reports http_500 and keeps them.
    void deleteProfile_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("forgotten");
        QTest::newRow("deleted") << 0 << "" << true;
        QTest::newRow("already gone") << 404 << "" << true;
        QTest::newRow("access gone") << 401 << "" << true;
        QTest::newRow("service failure") << 500 << "http_500" << false;
    }

    void deleteProfile()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(bool, forgotten);
        Vault v;
        v.seedVector();
        if (status)
            v.service.fail(QStringLiteral("DELETE /v1/profiles/{id}"), FakeCloudService::status(status));
        const QStringList secureKeys = { "cloud_share_" + vectorId, "cloud_owner_p1", "cloud_outbox_" + vectorId };
        const QStringList dataKeys = { "cloud_outbox_" + vectorId, "cloud_snapshot_" + vectorId };
        for (const QString& key : secureKeys)
            v.secure->values.insert(key, "x");
        for (const QString& key : dataKeys)
            v.data->values.insert(key, "x");
        const auto given = binding(v.service.url(), 1);

        QCOMPARE(cloudCode(v.vault->deleteProfile(linked(given))), code);
        QCOMPARE(v.routes(), QStringList({ "DELETE /v1/profiles/" + vectorId }));
        // An overridden DELETE never reaches the fake's own handling, so the profile stays in its
        // table.
        QCOMPARE(v.service.profiles.contains(vectorId), status != 0);
        QCOMPARE(v.secure->values.isEmpty() && v.data->values.isEmpty(), forgotten);
        // The five keys are the three in the secure store and the two in the data store, all
        // removed together or all kept.
        QCOMPARE(v.secure->values.size() + v.data->values.size(), forgotten ? 0 : 5);
        // In every row, including the failed delete, log sync reads as off for the scope
        // afterwards.
        QVERIFY(!v.vault->logSyncEnabled(cloudScope(*given)));
    }

    // A member binding and a profile with no binding are both refused as read_only, and neither
    // sends a request.
    void aMemberCannotDelete()
    {
        Vault v;
        QCOMPARE(
            cloudCode(v.vault->deleteProfile(linked(binding(v.service.url(), 1, false)))), QStringLiteral("read_only"));
        QCOMPARE(cloudCode(v.vault->deleteProfile(cafe())), QStringLiteral("read_only"));
        QVERIFY(v.routes().isEmpty());
    }

    // Forgetting needs no ownership. For a member it issues exactly these five removes, in this
    // order and with no requests. For an unlinked profile it touches neither store.
    void forgetDropsExactlyTheFiveLocalKeys()
    {
        Vault v;
        const Profile profile = linked(binding(v.service.url(), 1, false));
        runTask(v.vault->forget(profile));
        QCOMPARE(v.secure->calls,
            QStringList(
                { "remove cloud_share_" + vectorId, "remove cloud_owner_p1", "remove cloud_outbox_" + vectorId }));
        QCOMPARE(
            v.data->calls, QStringList({ "remove cloud_outbox_" + vectorId, "remove cloud_snapshot_" + vectorId }));
        QVERIFY(!v.vault->logSyncEnabled(cloudScope(*profile.cloud)));

        v.secure->calls.clear();
        v.data->calls.clear();
        runTask(v.vault->forget(cafe()));
        QVERIFY(v.secure->calls.isEmpty());
        QVERIFY(v.data->calls.isEmpty());
        QVERIFY(v.routes().isEmpty());
    }

    // A scope never switched reads as enabled at generation 0. Each setLogSyncEnabled call changes
    // the flag and bumps the generation when it is called (0, then 1, then 2), before its returned
    // task is run.
    void theLogSyncSwitchTakesEffectBeforeItIsAwaited()
    {
        Vault v;
        const auto given = binding(v.service.url(), 1);
        const QString scope = cloudScope(*given);
        QVERIFY(v.vault->logSyncEnabled(scope));
        QCOMPARE(v.vault->generation(scope), 0);
        auto off = v.vault->setLogSyncEnabled(given, false);
        QVERIFY(!v.vault->logSyncEnabled(scope));
        QCOMPARE(v.vault->generation(scope), 1);
        auto on = v.vault->setLogSyncEnabled(given, true);
        QVERIFY(v.vault->logSyncEnabled(scope));
        QCOMPARE(v.vault->generation(scope), 2);
        // The tasks are run only after both switches, so the assertions above show that the state
        // did not wait for them.
        runTask(std::move(off));
        runTask(std::move(on));
    }
};

// The test runs without a GUI application object. The moc include is needed because a Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(HttpCloudVaultProfilesTest)
#include "tst_http_cloud_vault_profiles.moc"
