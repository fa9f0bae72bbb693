// The vault's owner recovery against the fake cloud service over real HTTP: leaving a packet,
// recovering on a new device, a wrong password, the upgrade of a first-version packet, refusals.

#include "cloud/argon2id.h"
#include "cloud/cloud_crypto.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_labels.h"
#include "cloud/cloud_recovery.h"
#include "cloud/http_cloud_vault.h"
#include "models/errors.h"
#include "support/cloud_vectors.h"
#include "support/failure_text.h"
#include "support/fake_cloud_service.h"
#include "support/fake_key_value_store.h"
#include "support/run_task.h"
#include "support/same_json.h"

#include <QTest>

using testsupport::cafe;
using testsupport::FakeCloudService;
using testsupport::FakeKeyValueStore;
using testsupport::keysOf;
using testsupport::runTask;
using testsupport::sameJson;
using testsupport::sentBody;
using testsupport::sentRoutes;

namespace {

// The shared password is 28 characters, above the 16-character minimum that the refusal test
// checks, and every owner failure text is checked for it.
const QString password = QStringLiteral("correct horse battery staple");
// These patterns keep {id} as written, the form that the fake's fail() and count() match, while
// routes() reports concrete paths with the profile id filled in.
const QString recoveryRoute = QStringLiteral("GET /v1/profiles/{id}/recovery");
const QString uploadRoute = QStringLiteral("PUT /v1/profiles/{id}/recovery");

// Each call builds a vault with its own empty secure and data stores, so it stands for a new
// device that holds nothing of the owner's.
std::shared_ptr<HttpCloudVault> newVault()
{
    return HttpCloudVault::create(
        std::make_shared<CloudHttp>(), std::make_shared<FakeKeyValueStore>(), std::make_shared<FakeKeyValueStore>());
}

// Rebuilds the context an envelope is sealed under: the recovery word, the packet version, the
// server and the profile id, joined by slashes. A version 1 envelope and a version 2 envelope of
// the same profile therefore have different contexts.
QString recoveryContext(int version, const CloudRecoveryLink& link)
{
    return QString::fromLatin1(cloudlabels::recoveryWord.data()) + u'/' + QString::number(version) + u'/' + link.server
        + u'/' + link.id;
}

// An owner device that saved the profile once, and the service it saved to.
struct Owner {
    FakeCloudService service;
    std::shared_ptr<HttpCloudVault> vault = newVault();
    std::shared_ptr<const CloudProfileBinding> binding;
    CloudRecoveryLink link;

    // Saving first gives a binding with the owner's id, key and token. Clearing the recorded
    // requests afterwards leaves routes() and request() showing only what the test itself sends.
    Owner()
    {
        binding = runTask(vault->save(cafe(), Json::object(), service.url())).cloud;
        // A new device has only the link to go on: the profile id and the service address.
        link = CloudRecoveryLink::parse(binding->id, service.url());
        service.server().clearRequests();
    }
    QStringList routes() const { return sentRoutes(service); }
    const testsupport::RecordedRequest& request(qsizetype index) const { return service.server().requests().at(index); }
    // The failure's code or text, checked for the password and the owner's key and token.
    template <typename T> QString failureOf(QCoro::Task<T> task, const QStringList& alsoSecret = {})
    {
        // The extra secrets are added to the password, key and token, so a test can also require
        // that a wrong password it used never shows in the failure.
        return testsupport::failureText(
            std::move(task), alsoSecret + QStringList({ password, binding->key, binding->token }));
    }
};

} // namespace

class HttpCloudVaultRecoveryTest : public QObject {
    Q_OBJECT

private slots:
    // Configuring sends exactly one PUT. Its body is checked against keys the test derives itself,
    // and the packet is then used by a vault that has never seen the profile.
    void configureThenRecoverOnANewDevice()
    {
        Owner owner;
        runTask(owner.vault->configureRecovery(owner.binding, password));
        QCOMPARE(owner.routes(), QStringList({ "PUT /v1/profiles/" + owner.binding->id + "/recovery" }));
        const Json body = sentBody(owner.service, 0);
        // Lists are compared, so both the set of the four fields and their order are fixed.
        QCOMPARE(keysOf(body), QStringList({ "version", "kdf", "auth_hash", "envelope" }));
        QVERIFY(sameJson(body["version"], 2));
        QVERIFY(sameJson(body["kdf"], CloudRecoveryCrypto::kdf));

        // These keys are derived from the link and password alone. The service keeps only the hash
        // of authKey, while wrapKey opens the envelope.
        const CloudRecoveryKeys derived = runTask(CloudRecoveryCrypto::keys(owner.link, password));
        QVERIFY(sameJson(body["auth_hash"], json::toStd(CloudCrypto::hash(derived.authKey))));
        // open throws unless the envelope authenticates under wrapKey and the version 2 context,
        // and the token inside must be the owner's.
        const Json plaintext = CloudCrypto::open(body["envelope"], derived.wrapKey, recoveryContext(2, owner.link));
        QVERIFY(sameJson(plaintext["token"], json::toStd(owner.binding->token)));

        // The owner saves once more; the recovered profile comes at the service's revision.
        runTask(owner.vault->save(cafe().copyWith({ .cloud = owner.binding }), Json::object(), owner.service.url()));
        // The requests are cleared again, so the check below sees only the recovery's own
        // requests.
        owner.service.server().clearRequests();

        auto device = newVault();
        const Profile recovered = runTask(device->recoverOwner(owner.link, password));
        // Recovery fetches the packet first and then the profile itself.
        QCOMPARE(owner.routes(),
            QStringList(
                { "GET /v1/profiles/" + owner.binding->id + "/recovery", "GET /v1/profiles/" + owner.binding->id }));
        // The packet request is authorized with the derived authKey as a bearer, the value whose
        // hash the PUT stored.
        QCOMPARE(
            owner.request(0).header("Authorization").value_or(QByteArray()), "Bearer " + derived.authKey.toLatin1());
        QCOMPARE(recovered.id, "cloud-" + owner.binding->id);
        QCOMPARE(recovered.name, QStringLiteral("Cafe"));
        const CloudProfileBinding& cloud = *recovered.cloud;
        QVERIFY(cloud.owner);
        // Revision 2 comes from the profile fetched after the owner's second save, not from the
        // packet written before it.
        QCOMPARE(cloud.revision, 2);
        QCOMPARE(cloud.key, owner.binding->key);
        QCOMPARE(cloud.token, owner.binding->token);
        QCOMPARE(cloud.server, owner.service.url());
        // A second-version packet is left as it is.
        QCOMPARE(owner.service.count(uploadRoute), 1);
    }

    // A wrong password derives a different authKey, so the service refuses the packet with 401
    // before anything is decrypted.
    void aWrongPassword()
    {
        Owner owner;
        runTask(owner.vault->configureRecovery(owner.binding, password));
        const QString wrong = QStringLiteral("incorrect horse battery staple");
        // The wrong password joins the secrets the failure text must not contain.
        QCOMPARE(owner.failureOf(newVault()->recoverOwner(owner.link, wrong), { wrong }), QStringLiteral("http_401"));

        // A service that hands the packet to any bearer: the envelope does not open.
        const Json packet = owner.service.profiles[owner.binding->id].recovery->packet;
        // Here fail() stands for a service that ignores the bearer: it answers the packet route
        // with 200 and the stored packet. The client therefore gets as far as opening the envelope
        // with the wrong wrapKey.
        owner.service.fail(recoveryRoute, FakeCloudService::status(200, QByteArray::fromStdString(packet.dump())));
        QCOMPARE(owner.failureOf(newVault()->recoverOwner(owner.link, wrong), { wrong }),
            QStringLiteral("The encrypted envelope could not be authenticated"));
    }

    void aFirstVersionPacketIsUpgraded_data()
    {
        QTest::addColumn<bool>("upgradeFails");
        QTest::newRow("upgrade succeeds") << false;
        QTest::newRow("upgrade fails") << true;
    }
    // A version 1 packet is seeded under the version 2 auth hash, so the GET still authorizes.
    // Recovery then makes exactly one upload attempt. When that upload fails with 500, recovery
    // still succeeds and the old packet is kept unchanged.
    void aFirstVersionPacketIsUpgraded()
    {
        QFETCH(bool, upgradeFails);
        Owner owner;
        // The first packets: sealed with the password key of a random salt of their own.
        const QByteArray salt = QByteArray::fromHex("707172737475767778797a7b7c7d7e7f");
        // The version 1 key is argon2id over the password and the packet's own salt, read as
        // Latin-1 text. Version 2 keys are derived from the link instead.
        const QString passwordKey = QString::fromLatin1(runTask(argon2id(password.toUtf8(), salt)));
        const Json plaintext
            = { { "schema", 1 }, { "id", json::toStd(owner.binding->id) }, { "key", json::toStd(owner.binding->key) },
                  { "token", json::toStd(owner.binding->token) }, { "minimum_revision", 1 } };
        const Json packet = { { "version", 1 }, { "kdf", CloudRecoveryCrypto::kdf },
            { "salt", json::toStd(CloudCrypto::encode(salt)) },
            { "envelope", CloudCrypto::seal(plaintext, passwordKey, recoveryContext(1, owner.link)) } };
        const CloudRecoveryKeys derived = runTask(CloudRecoveryCrypto::keys(owner.link, password));
        owner.service.seedRecovery(owner.binding->id, packet, CloudCrypto::hash(derived.authKey));
        if (upgradeFails)
            owner.service.fail(uploadRoute, FakeCloudService::status(500));

        const Profile recovered = runTask(newVault()->recoverOwner(owner.link, password));
        QVERIFY(recovered.cloud->owner);
        QCOMPARE(recovered.cloud->token, owner.binding->token);
        QCOMPARE(owner.service.count(uploadRoute), 1);
        const auto& stored = *owner.service.profiles[owner.binding->id].recovery;
        if (upgradeFails) {
            QVERIFY(sameJson(stored.packet, packet));
        } else {
            QVERIFY(sameJson(stored.packet["version"], 2));
            QCOMPARE(stored.authHash, CloudCrypto::hash(derived.authKey));
            // open throws if the new envelope was not sealed under wrapKey and the version 2
            // context, so the call itself is the check.
            CloudCrypto::open(stored.packet["envelope"], derived.wrapKey, recoveryContext(2, owner.link));
        }
    }

    void refusalsSendNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("failure");
        const QString shortPassword = QStringLiteral("Use a recovery password of at least 16 characters");
        QTest::newRow("configure as member") << "configure member"
                                             << "read_only";
        QTest::newRow("remove as member") << "remove member"
                                          << "read_only";
        QTest::newRow("configure, short password") << "configure short" << shortPassword;
        QTest::newRow("recover, short password") << "recover short" << shortPassword;
    }
    // Each refusal is decided on the device: the expected failure comes back and the service
    // records no request.
    void refusalsSendNothing()
    {
        QFETCH(QString, operation);
        QFETCH(QString, failure);
        Owner owner;
        // A member copy of the owner's binding keeps the same id, key and token, with only the
        // owner flag cleared.
        auto member = std::make_shared<CloudProfileBinding>(*owner.binding);
        member->owner = false;
        // Fifteen characters, one below the minimum of 16.
        const QString shortPassword = QStringLiteral("fifteen letters");
        QString result;
        if (operation == u"configure member")
            result = owner.failureOf(owner.vault->configureRecovery(member, password));
        if (operation == u"remove member")
            result = owner.failureOf(owner.vault->removeRecovery(member));
        if (operation == u"configure short")
            result = owner.failureOf(owner.vault->configureRecovery(owner.binding, shortPassword));
        if (operation == u"recover short")
            result = owner.failureOf(newVault()->recoverOwner(owner.link, shortPassword));
        QCOMPARE(result, failure);
        QVERIFY(owner.routes().isEmpty());
    }

    // Removing sends one DELETE, the fake drops the packet, and a later recovery from a new device
    // gets 404.
    void removeDeletesThePacket()
    {
        Owner owner;
        runTask(owner.vault->configureRecovery(owner.binding, password));
        owner.service.server().clearRequests();
        runTask(owner.vault->removeRecovery(owner.binding));
        QCOMPARE(owner.routes(), QStringList({ "DELETE /v1/profiles/" + owner.binding->id + "/recovery" }));
        QVERIFY(!owner.service.profiles[owner.binding->id].recovery);
        QCOMPARE(owner.failureOf(newVault()->recoverOwner(owner.link, password)), QStringLiteral("http_404"));
    }
};

QTEST_GUILESS_MAIN(HttpCloudVaultRecoveryTest)
#include "tst_http_cloud_vault_recovery.moc"
