// The vault's shares against the fake cloud service over real HTTP: vectors sealed outside this code
// base, an owner and a member device end to end, the grant request, the grant listing's reader, the
// receiver identity of a join, and acknowledging it.

#include "api/http_transport.h"
#include "cloud/cloud_crypto.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_invite.h"
#include "cloud/cloud_labels.h"
#include "cloud/http_cloud_vault.h"
#include "models/errors.h"
#include "support/cloud_code.h"
#include "support/cloud_vectors.h"
#include "support/expect_failure.h"
#include "support/fake_cloud_service.h"
#include "support/fake_key_value_store.h"
#include "support/same_json.h"
#include "support/spin_until.h"

#include <QTest>

using namespace std::chrono_literals;
using testsupport::cloudCode;
using testsupport::expectFailure;
using testsupport::FakeCloudService;
using testsupport::FakeKeyValueStore;
using testsupport::keysOf;
using testsupport::runTask;
using testsupport::sameJson;
using testsupport::sentBody;
using testsupport::sentRoutes;
using testsupport::spinUntil;
using testsupport::vectorCiphertext;
using testsupport::vectorEnvelope;
using testsupport::vectorId;
using testsupport::vectorKey;
using testsupport::vectorToken;

namespace {

// The share vectors: locator 00..05, secret 40..4f, grant token 60..7f.
const QString vectorLocator = QStringLiteral("AAECAwQF");
// A code is the locator, a dot and the secret: 8 + 1 + 22 = 31 characters, the length the grant
// request test checks. The locator is read as left(8) and the secret as mid(9).
const QString vectorCode = QStringLiteral("AAECAwQF.QEFCQ0RFRkdISUpLTE1OTw");
// These are the expected derivations from the code. The claim key is the bearer of the claim
// request, and its hash is what the share stores. The grant token is what the member must receive,
// and its hash keys the grant.
const QString vectorClaimKey = QStringLiteral("v6uuv1Vq8V5zTxNlsC714GfaagAsktwpdaoLpWb-Bmk");
const QString vectorClaimHash = QStringLiteral("-bQ6vWvaK72o3hDucqr1xQW-hB5El6Teh7iG0Et9AFk");
const QString vectorGrantToken = QStringLiteral("YGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn8");
const QString vectorGrantHash = QStringLiteral("EopC8O_Hh7RxCIGieHPq2V388Tqd-9-cofLwYA7LlAc");
// Ciphertext of the share envelope the member opens. Joining must yield from it the grant token,
// the vector key and revision 1, as checked by the first test.
const char* const shareCiphertext = "w3J3-9C4CrV9RYk7OxhvVVidyToUwM6Q9_hXSog_7-cApKx4fQknFKimW05x-bHtYRrOZgl4LgsR-"
                                    "mi76DVReyD0tE0BQoyb2cMmthVmNhrWZsz5o"
                                    "sQagzr4ymAF_zpMdcNrXUIom1ERh_8h0atz03RlC3zLKlUand4esoQVLa3OcsP-"
                                    "ShfzocVp5YeqQuJdEFE_b7cw_-ayfdepzv-01vCT0p9A2-CgWn"
                                    "2F3R-_9oelcUZDP8WVFeW6Xzo9FPTlbiJKhs6e9y2BH0Oq6w";
// Ciphertext of the grant note, which the owner's listing must open to the label "Front desk" and
// the vector code.
const char* const noteCiphertext
    = "NbabY4tL46JfJK34qIcvx1ye4mr-dp3CcmteGf1lsigNNCbHCP00qPqGEOg5zS-bNH9nf3j1QwZMMz581_iH7"
      "ZkyHn4vEngo9qWLD5C0Mg";

// A route pattern for hold(), heldCount() and release(), which match on the pattern rather than on
// a concrete locator.
const QString claimRoute = QStringLiteral("POST /v1/shares/{loc}/claim");

// The labels are string_views, so the length is passed explicitly instead of relying on a
// terminating null.
QString label(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Derived from the profile key and id under the note purpose, so opening a grant note needs
// nothing beyond the binding.
QString noteKey()
{
    return CloudCrypto::derive(vectorKey, vectorId, label(cloudlabels::grantNotePurpose));
}

// The grant hash is part of this context. That is why the listing reader test seals its notes for
// "h", the hash of its items.
QString noteContext(const QString& hash)
{
    return label(cloudlabels::grantNoteWord) + u'/' + vectorId + u'/' + hash;
}

// The secret after the dot goes in as the key material and the locator as the second input, under
// the share purpose. The claim key uses the same inputs with the claim purpose.
QString shareKey(const QString& code)
{
    return CloudCrypto::derive(code.mid(9), code.left(8), label(cloudlabels::shareKeyPurpose));
}

// The share envelope's context holds the locator but not the secret.
QString shareContext(const QString& code)
{
    return label(cloudlabels::shareWord) + u'/' + code.left(8);
}

// A binding to the vector profile at revision 1, as a device holds it; passing owner as false
// makes it a member's binding.
std::shared_ptr<const CloudProfileBinding> binding(const QString& server, bool owner = true)
{
    auto result = std::make_shared<CloudProfileBinding>();
    result->server = server;
    result->id = vectorId;
    result->key = vectorKey;
    result->token = vectorToken;
    result->revision = 1;
    result->owner = owner;
    return result;
}

// One device: its own stores and vault.
struct Device {
    // Receiver secrets are kept here, under "cloud_claim_" followed by the locator.
    std::shared_ptr<FakeKeyValueStore> secure = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<FakeKeyValueStore> data = std::make_shared<FakeKeyValueStore>();
    // Each device gets its own connection and stores, so two Device values share nothing but the
    // service.
    std::shared_ptr<HttpCloudVault> vault = HttpCloudVault::create(std::make_shared<CloudHttp>(), secure, data);

    // Whether any value of either store contains the text.
    bool keeps(const QString& text) const
    {
        // Both stores are searched, so a value kept in either one counts.
        for (const auto* store : { secure.get(), data.get() }) {
            for (const QString& value : store->values) {
                if (value.contains(text))
                    return true;
            }
        }
        return false;
    }
};

// The fake holding the vector profile (revision 1, owned by the vector token).
struct Service {
    FakeCloudService fake;

    // The vector profile is added at revision 1, with ownership recorded by the hash of the vector
    // token.
    Service() { fake.addProfile(vectorId, CloudCrypto::hash(vectorToken), 1, vectorEnvelope(vectorCiphertext)); }

    // The vector grant and its share, as another device of the owner made them.
    void seedVectorShare(bool singleDevice = false)
    {
        // The grant is keyed by its hash and points at the profile. The share is keyed by the
        // locator and holds the claim hash and the sealed envelope. singleDevice is set on both,
        // and the share's two trailing fields start empty.
        FakeCloudService::Grant grant;
        grant.profileId = vectorId;
        grant.note = vectorEnvelope(noteCiphertext);
        grant.createdAt = fake.now;
        grant.singleDevice = singleDevice;
        fake.grants.insert(vectorGrantHash, grant);
        fake.shares.insert(vectorLocator,
            FakeCloudService::Share {
                vectorId, vectorGrantHash, vectorClaimHash, vectorEnvelope(shareCiphertext), singleDevice, {}, {} });
    }
    QStringList routes() const { return sentRoutes(fake); }
    Json body(qsizetype index) const { return sentBody(fake, index); }
    QStringList bodyKeys(qsizetype index) const { return keysOf(body(index)); }
    // The receiver hashes of every claim so far, in order.
    QStringList receiverHashes() const
    {
        QStringList result;
        const auto& requests = fake.server().requests();
        // The indices walk the same request list that body(i) reads, so each hash comes from that
        // claim's own body. Requests to other routes are skipped.
        for (qsizetype i = 0; i < requests.size(); ++i) {
            if (requests[i].path().endsWith("/claim"))
                result.append(QString::fromStdString(body(i)["receiver_hash"].get<std::string>()));
        }
        return result;
    }
    // The grant listing the fake answers next: {"items": [item]}.
    void serveListing(const QByteArray& item)
    {
        // The item is pasted in as raw text, so a caller can pass several comma-separated items,
        // as the listing reader test does.
        fake.fail(QStringLiteral("GET /v1/profiles/{id}/grants"),
            FakeCloudService::status(200, "{\"items\":[" + item + "]}"), 1);
    }
};

// A several-device share made by the test, sealed with the code's share key: permanent as given.
QString seedShare(Service& service, bool permanent)
{
    // A fixed locator and a 16-byte secret: 8 characters, the dot and 22 encoded characters give a
    // code of the same shape as the vector code.
    const QString code = QStringLiteral("BBBBBBBB.") + CloudCrypto::encode(QByteArray(16, '\x42'));
    // The grant token is random, so the hash that keys the grant differs on every run.
    const QString grantToken = CloudCrypto::random(32);
    const Json plaintext = { { "id", json::toStd(vectorId) }, { "key", json::toStd(vectorKey) },
        { "token", json::toStd(grantToken) }, { "minimum_revision", 1 }, { "permanent", permanent } };
    FakeCloudService::Grant grant;
    grant.profileId = vectorId;
    service.fake.grants.insert(CloudCrypto::hash(grantToken), grant);
    const QString claimKey = CloudCrypto::derive(code.mid(9), code.left(8), label(cloudlabels::shareClaimPurpose));
    // The share stores the hash of the claim key and is not single-device. Its envelope carries
    // the permanent flag that the acknowledge test branches on.
    service.fake.shares.insert(code.left(8),
        FakeCloudService::Share { vectorId, CloudCrypto::hash(grantToken), CloudCrypto::hash(claimKey),
            CloudCrypto::seal(plaintext, shareKey(code), shareContext(code)), false, {}, {} });
    return code;
}

} // namespace

class HttpCloudVaultSharesTest : public QObject {
    Q_OBJECT

private slots:
    // Checks that the vault derives the claim key, opens the envelope and reads the note exactly
    // as the fixed vectors expect. A member device joins first, then an owner device lists the
    // grant.
    void theVectorShareJoinsAndLists()
    {
        Service service;
        service.seedVectorShare();
        Device member;
        const CloudJoin joined = runTask(member.vault->join(service.fake.url(), vectorCode));

        // The claim is the first request, and its bearer must be the claim key derived from the
        // code.
        QCOMPARE(service.fake.server().requests().at(0).header("Authorization").value_or(QByteArray()),
            "Bearer " + vectorClaimKey.toLatin1());
        const CloudProfileBinding& cloud = *joined.profile.cloud;
        QCOMPARE(cloud.token, vectorGrantToken);
        QCOMPARE(cloud.key, vectorKey);
        QCOMPARE(cloud.revision, 1);
        QVERIFY(!cloud.owner);
        QCOMPARE(joined.profile.id, "cloud-" + vectorId);
        QCOMPARE(joined.locator, vectorLocator);
        // The receiver secret the join reports is the one kept in the secure store for this
        // locator.
        QCOMPARE(joined.receiverSecret, member.secure->values.value("cloud_claim_" + vectorLocator));
        QVERIFY(joined.permanent);

        Device owner;
        const QList<CloudAccess> rows = runTask(owner.vault->accesses(binding(service.fake.url())));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].hash, vectorGrantHash);
        QCOMPARE(rows[0].label, QStringLiteral("Front desk"));
        QCOMPARE(rows[0].code, vectorCode);
        // The seeded grant has no expiry, is not single-device and shows no claim.
        QVERIFY(!rows[0].expiresAt);
        QVERIFY(!rows[0].singleDevice);
        QVERIFY(!rows[0].claimed);
    }

    // One single-device grant without expiry and one 24-hour grant are made. After the member
    // joins the first, the listing shows both in the order made, and revoking the first shuts the
    // member out.
    void ownerAndMemberEndToEnd()
    {
        Service service;
        Device owner;
        const auto ownerBinding = binding(service.fake.url());
        const QString single = runTask(owner.vault->grantAccess(ownerBinding, "Front desk", true, std::nullopt));
        const QString several = runTask(owner.vault->grantAccess(ownerBinding, "Office", false, 24h));

        Device member;
        const CloudJoin joined = runTask(member.vault->join(service.fake.url(), single));
        QVERIFY(!joined.profile.cloud->owner);
        QCOMPARE(joined.profile.name, QStringLiteral("Cafe"));
        // The member acknowledges the join and can then refresh the profile with the token it
        // received.
        runTask(member.vault->acknowledge(joined));
        QCOMPARE(runTask(member.vault->refresh(joined.profile.cloud)).cloud->revision, 1);

        const QList<CloudAccess> rows = runTask(owner.vault->accesses(ownerBinding));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].label, QStringLiteral("Front desk"));
        QCOMPARE(rows[0].code, single);
        QVERIFY(rows[0].singleDevice);
        // Once claimed, the single-device grant lists claimed as true, while the unclaimed
        // several-device grant has no true claimed value.
        QCOMPARE(rows[0].claimed, std::optional(true));
        QVERIFY(!rows[0].expiresAt);
        QCOMPARE(rows[1].label, QStringLiteral("Office"));
        QCOMPARE(rows[1].code, several);
        QVERIFY(!rows[1].singleDevice);
        QVERIFY(!rows[1].claimed);
        // The 24h validity becomes 86400 seconds past the fake's clock, read back as a UTC time.
        QCOMPARE(rows[1].expiresAt, QDateTime::fromSecsSinceEpoch(service.fake.now + 86400, Qt::UTC));
        QCOMPARE(rows[1].expiresAt->timeSpec(), Qt::UTC);

        runTask(owner.vault->revokeAccess(ownerBinding, rows[0].hash));
        // After revocation the member's token is refused with 401, and the listing shrinks from 2
        // rows to 1.
        QCOMPARE(cloudCode(member.vault->refresh(joined.profile.cloud)), QStringLiteral("http_401"));
        QCOMPARE(runTask(owner.vault->accesses(ownerBinding)).size(), 1);
    }

    // The grant request is checked against derivations the test repeats itself. The owner device
    // is shown to keep nothing: the code exists only in the reply and, sealed, in the note.
    void theGrantRequest()
    {
        Service service;
        Device owner;
        const QString code
            = runTask(owner.vault->grantAccess(binding(service.fake.url()), "Front desk", false, std::nullopt));
        QCOMPARE(service.routes(), QStringList({ "POST /v1/profiles/" + vectorId + "/shares" }));
        // No ttl_seconds field appears because no validity was given. In the next test it sits
        // between single_device and note.
        QCOMPARE(service.bodyKeys(0),
            QStringList({ "locator", "grant_hash", "claim_hash", "envelope", "permanent", "single_device", "note" }));
        const Json body = service.body(0);
        QVERIFY(sameJson(body["permanent"], true));
        QVERIFY(sameJson(body["single_device"], false));

        // 8 locator characters, the dot and 22 secret characters.
        QCOMPARE(code.size(), 31);
        QVERIFY(isSharingCode(code));
        QCOMPARE(CloudInvite::parse(code, service.fake.url()).code, code);
        QVERIFY(sameJson(body["locator"], json::toStd(code.left(8))));
        const QString claimKey = CloudCrypto::derive(code.mid(9), code.left(8), label(cloudlabels::shareClaimPurpose));
        QVERIFY(sameJson(body["claim_hash"], json::toStd(CloudCrypto::hash(claimKey))));

        const Json share = CloudCrypto::open(body["envelope"], shareKey(code), shareContext(code));
        // The plaintext's first key must be id, so the key order inside the envelope is fixed too.
        QCOMPARE(QString::fromStdString(share.begin().key()), QStringLiteral("id"));
        QVERIFY(sameJson(share["id"], json::toStd(vectorId)));
        QVERIFY(sameJson(share["key"], json::toStd(vectorKey)));
        QVERIFY(sameJson(share["minimum_revision"], 1));
        QVERIFY(sameJson(share["permanent"], true));
        // The grant hash in the request is the hash of the token sealed in the envelope, which
        // ties the grant to what a member will receive.
        QVERIFY(sameJson(
            body["grant_hash"], json::toStd(CloudCrypto::hash(json::fromStd(share["token"].get<std::string>())))));
        const QString grantHash = json::fromStd(body["grant_hash"].get<std::string>());
        const Json note = CloudCrypto::open(body["note"], noteKey(), noteContext(grantHash));
        QVERIFY(sameJson(note, Json { { "label", "Front desk" }, { "code", json::toStd(code) } }));

        // Neither store was called at all, and the secret part of the code appears in no stored
        // value.
        QVERIFY(!owner.keeps(code.mid(9)));
        QVERIFY(owner.secure->calls.isEmpty());
        QVERIFY(owner.data->calls.isEmpty());
    }

    void theValidityIsSentInWholeSeconds_data()
    {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("90 minutes") << qint64(90 * 60 * 1000) << qint64(5400);
        QTest::newRow("fractions dropped") << qint64(90'900) << qint64(90);
    }
    // The validity is truncated to whole seconds: 5,400,000 ms gives 5400 and 90,900 ms gives 90.
    // The fake's grant expires that many seconds after its clock.
    void theValidityIsSentInWholeSeconds()
    {
        QFETCH(qint64, milliseconds);
        QFETCH(qint64, seconds);
        Service service;
        Device owner;
        runTask(owner.vault->grantAccess(
            binding(service.fake.url()), "Desk", true, std::chrono::milliseconds(milliseconds)));
        QCOMPARE(service.bodyKeys(0),
            QStringList({ "locator", "grant_hash", "claim_hash", "envelope", "permanent", "single_device",
                "ttl_seconds", "note" }));
        QVERIFY(sameJson(service.body(0)["ttl_seconds"], seconds));
        QCOMPARE(service.fake.grants.begin()->expiresAt, service.fake.now + seconds);
    }

    void ownerOnlyOperationsRefuseAMember_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("grantAccess") << "grant";
        QTest::newRow("accesses") << "list";
        QTest::newRow("revokeAccess") << "revoke";
    }
    // Each owner-only call refuses a member binding with read_only before sending anything.
    void ownerOnlyOperationsRefuseAMember()
    {
        QFETCH(QString, operation);
        Service service;
        Device device;
        const auto member = binding(service.fake.url(), false);
        const QString code = operation == u"grant"
            ? cloudCode(device.vault->grantAccess(member, "Desk", false, std::nullopt))
            : operation == u"list" ? cloudCode(device.vault->accesses(member))
                                   : cloudCode(device.vault->revokeAccess(member, vectorGrantHash));
        QCOMPARE(code, QStringLiteral("read_only"));
        QVERIFY(service.routes().isEmpty());
    }

    void revokeSendsTheHashAsOneSegment_data()
    {
        QTest::addColumn<QString>("hash");
        QTest::addColumn<QString>("path");
        QTest::newRow("listed hash") << vectorGrantHash << "/v1/profiles/" + vectorId + "/grants/" + vectorGrantHash;
        QTest::newRow("slash stays in the segment") << "a/b"
                                                    << "/v1/profiles/" + vectorId + "/grants/a%2Fb";
        QTest::newRow("empty") << "" << QString();
        QTest::newRow("dot dot") << ".." << QString();
    }
    // The hash is percent-encoded into a single path segment, so "a/b" goes out as a%2Fb. An empty
    // hash and ".." raise ArgumentError and send nothing. Hashes the fake does not know come back
    // as 404.
    void revokeSendsTheHashAsOneSegment()
    {
        QFETCH(QString, hash);
        QFETCH(QString, path);
        Service service;
        service.seedVectorShare();
        Device owner;
        try {
            runTask(owner.vault->revokeAccess(binding(service.fake.url()), hash));
        } catch (const ArgumentError&) {
            QVERIFY(path.isEmpty());
        } catch (const CloudException& failure) {
            QCOMPARE(failure.code(), QStringLiteral("http_404"));
        }
        QCOMPARE(service.routes(), path.isEmpty() ? QStringList() : QStringList({ "DELETE " + path }));
        // The profile is still there, and only the listed hash leaves the grant revoked.
        QVERIFY(service.fake.profiles.contains(vectorId));
        QCOMPARE(service.fake.grants[vectorGrantHash].revoked, hash == vectorGrantHash);
    }

    void theGrantListingReader_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("label"); // "-" none
        QTest::addColumn<bool>("hasCode");
        QTest::addColumn<bool>("hasExpiry");
        QTest::addColumn<int>("claimed"); // -1 none

        // Notes are sealed for "h", the hash of the item under test. Passing another key makes a
        // note that does not open.
        const auto sealed = [](const Json& plaintext, const QString& key = noteKey()) {
            return QByteArray::fromStdString(CloudCrypto::seal(plaintext, key, noteContext("h")).dump());
        };
        const QByteArray note = sealed(Json { { "label", "Desk" }, { "code", json::toStd(vectorCode) } });
        // These fields are shared by every passing item; each row appends its own note, expiry or
        // claimed field.
        const QByteArray base = R"("hash":"h","created_at":1,"expired":false,"single_device":false)";
        const auto item = [&base](const QByteArray& rest) { return "{" + base + rest + "}"; };

        // Passing rows: a note that does not open, or is null, leaves label and code empty without
        // failing. expires_at counts only as an integer, and claimed keeps true or false.
        QTest::newRow("note opens") << item(",\"note\":" + note) << false << "Desk" << true << false << -1;
        QTest::newRow("null note") << item(",\"note\":null") << false << "-" << false << false << -1;
        QTest::newRow("note of another key")
            << item(",\"note\":" + sealed(Json { { "label", "Desk" } }, CloudCrypto::random(32))) << false << "-"
            << false << false << -1;
        QTest::newRow("note that is no envelope")
            << item(R"(,"note":{"version":1,"algorithm":"xchacha20poly1305"})") << false << "-" << false << false << -1;
        QTest::newRow("note without a code")
            << item(",\"note\":" + sealed(Json { { "label", "Desk" } })) << false << "Desk" << false << false << -1;
        QTest::newRow("expires_at integer")
            << item(",\"expires_at\":1900000000") << false << "-" << false << true << -1;
        QTest::newRow("expires_at null") << item(",\"expires_at\":null") << false << "-" << false << false << -1;
        QTest::newRow("expires_at text") << item(",\"expires_at\":\"123\"") << false << "-" << false << false << -1;
        QTest::newRow("claimed true") << item(",\"claimed\":true") << false << "-" << false << false << 1;
        QTest::newRow("claimed false") << item(",\"claimed\":false") << false << "-" << false << false << 0;

        // Failing rows: a wrong type in hash, created_at or claimed, in the note's label or code,
        // or an item that is not an object.
        QTest::newRow("hash 5") << QByteArray(R"({"hash":5,"created_at":1})") << true << "" << false << false << -1;
        QTest::newRow("created_at missing") << QByteArray(R"({"hash":"h"})") << true << "" << false << false << -1;
        QTest::newRow("created_at text") << QByteArray(R"({"hash":"h","created_at":"1"})") << true << "" << false
                                         << false << -1;
        QTest::newRow("claimed yes") << item(",\"claimed\":\"yes\"") << true << "" << false << false << -1;
        QTest::newRow("label 5") << item(",\"note\":" + sealed(Json { { "label", 5 } })) << true << "" << false << false
                                 << -1;
        QTest::newRow("code null") << item(",\"note\":" + sealed(Json { { "label", "Desk" }, { "code", nullptr } }))
                                   << true << "" << false << false << -1;
        QTest::newRow("item not an object") << QByteArray("7") << true << "" << false << false << -1;
    }
    void theGrantListingReader()
    {
        QFETCH(QByteArray, item);
        QFETCH(bool, fails);
        QFETCH(QString, label);
        QFETCH(bool, hasCode);
        QFETCH(bool, hasExpiry);
        QFETCH(int, claimed);
        Service service;
        Device owner;
        // A valid item beside it: a fault fails the whole listing, not just its own row.
        service.serveListing(R"({"hash":"first","created_at":1},)" + item);
        if (fails) {
            expectFailure<TypeError>(owner.vault->accesses(binding(service.fake.url())));
            return;
        }
        const QList<CloudAccess> rows = runTask(owner.vault->accesses(binding(service.fake.url())));
        QCOMPARE(rows.size(), 2);
        const CloudAccess& row = rows[1];
        QCOMPARE(row.hash, QStringLiteral("h"));
        QCOMPARE(row.label.value_or("-"), label);
        QCOMPARE(row.code.has_value(), hasCode);
        if (hasCode)
            QCOMPARE(*row.code, vectorCode);
        QCOMPARE(row.expiresAt.has_value(), hasExpiry);
        // Only the integer row has an expiry, 1900000000 seconds since the epoch.
        if (hasExpiry)
            QCOMPARE(row.expiresAt->toSecsSinceEpoch(), 1'900'000'000);
        QCOMPARE(row.claimed ? int(*row.claimed) : -1, claimed);
        // expired is false in the base fields of every passing item.
        QVERIFY(!row.expired);
    }

    void malformedCodesSendNothing_data()
    {
        QTest::addColumn<QString>("code");
        // A 7-character locator and a 23-character secret miss the fixed lengths.
        QTest::newRow("short locator") << "AAECAwQ.QEFCQ0RFRkdISUpLTE1OTw";
        QTest::newRow("long secret") << "AAECAwQF.QEFCQ0RFRkdISUpLTE1OTwA";
        // "+" is outside the URL-safe alphabet.
        QTest::newRow("outside the alphabet") << "AAECAwQF.QEFCQ0RFRkdISUpLTE1O+w";
        QTest::newRow("three parts") << "AAECAwQF.QEFCQ0RFRkdI.SUpLTE1OTw";
        // Encoding 16 bytes in 22 characters leaves spare bits in the last character. A final B
        // sets them, so this text is not the canonical encoding.
        QTest::newRow("non-canonical secret") << "AAECAwQF.AAAAAAAAAAAAAAAAAAAAAB";
        // A full link is refused too; join takes only the bare code.
        QTest::newRow("a link") << "kivora://cloud?v=1&server=x#" + vectorCode;
    }
    void malformedCodesSendNothing()
    {
        QFETCH(QString, code);
        Service service;
        service.seedVectorShare();
        Device member;
        // Each malformed code fails before any request and before any call to the secure store.
        QCOMPARE(cloudCode(member.vault->join(service.fake.url(), code)), QStringLiteral("invalid_sharing_code"));
        QVERIFY(service.routes().isEmpty());
        QVERIFY(member.secure->calls.isEmpty());
        // The address is checked first.
        QCOMPARE(cloudCode(member.vault->join(QStringLiteral("http://sync.example"), vectorCode)),
            QStringLiteral("invalid_service_url"));
    }

    // A repeated join on the same device reuses the receiver secret in its secure store. Both
    // claims therefore carry one receiver hash, the hash of that stored secret.
    void aRepeatedJoinKeepsItsReceiver()
    {
        Service service;
        service.seedVectorShare(true);
        Device member;
        // Spaces around the code, as pasted.
        runTask(member.vault->join(service.fake.url(), "  " + vectorCode + " "));
        runTask(member.vault->join(service.fake.url(), vectorCode));
        const QStringList receivers = service.receiverHashes();
        QCOMPARE(receivers.size(), 2);
        QCOMPARE(receivers[0], receivers[1]);
        QCOMPARE(receivers[0], CloudCrypto::hash(member.secure->values.value("cloud_claim_" + vectorLocator)));

        // Another device has its own receiver secret, which a single-device share refuses.
        Device other;
        // A second device sends its own receiver hash, and the single-device share, already
        // claimed, answers 409.
        QCOMPARE(cloudCode(other.vault->join(service.fake.url(), vectorCode)), QStringLiteral("http_409"));
        QVERIFY(service.receiverHashes().last() != receivers[0]);
    }

    // The claim is held at the fake, the vault is closed mid-flight, and the held claim is then
    // let through. A new vault on the same stores finds the stored secret and claims again with
    // it.
    void aJoinCutOffAfterTheClaimResumesWithItsReceiver()
    {
        Service service;
        service.seedVectorShare(true);
        auto secure = std::make_shared<FakeKeyValueStore>();
        auto data = std::make_shared<FakeKeyValueStore>();
        service.fake.hold(claimRoute);
        auto crashed = HttpCloudVault::create(std::make_shared<CloudHttp>(), secure, data);
        auto joining = crashed->join(service.fake.url(), vectorCode);
        // Waits until the claim request has reached the fake and is held there.
        QVERIFY(spinUntil([&] { return service.fake.heldCount(claimRoute) == 1; }));
        // The receiver secret is stored before the claim goes out.
        const QString secret = secure->values.value("cloud_claim_" + vectorLocator);
        // A 43-character value shows that a secret was written before any reply could arrive.
        QCOMPARE(secret.size(), 43);

        // The app goes away while the claim is in flight; the service takes it all the same.
        crashed->close();
        expectFailure<ClientClosed>(std::move(joining));
        service.fake.release(claimRoute);
        // The released claim registers the stored secret's hash as the share's receiver.
        QCOMPARE(service.fake.shares[vectorLocator].receivers, QStringList({ CloudCrypto::hash(secret) }));

        auto restarted = HttpCloudVault::create(std::make_shared<CloudHttp>(), secure, data);
        const CloudJoin joined = runTask(restarted->join(service.fake.url(), vectorCode));
        QCOMPARE(joined.receiverSecret, secret);
        // Both claims carry the same receiver hash, so the single-device share accepts the resumed
        // join.
        QCOMPARE(service.receiverHashes(), QStringList({ CloudCrypto::hash(secret), CloudCrypto::hash(secret) }));
    }

    // The locator and claim hash still match the vector code, so the claim passes. The envelope,
    // however, was sealed under another secret's key and fails to authenticate.
    void aJoinWithTheWrongSecretFailsAuthentication()
    {
        Service service;
        service.seedVectorShare();
        // Same locator and claim, but the envelope sealed for another secret.
        const QString otherCode = vectorLocator + u'.' + CloudCrypto::encode(QByteArray(16, '\x11'));
        service.fake.shares[vectorLocator].envelope
            = CloudCrypto::seal(Json { { "id", "x" } }, shareKey(otherCode), shareContext(otherCode));
        Device member;
        expectFailure<CryptoAuthenticationException>(member.vault->join(service.fake.url(), vectorCode));
    }

    void acknowledgeDropsTheReceiverSecret_data()
    {
        QTest::addColumn<bool>("permanent");
        QTest::newRow("permanent share") << true;
        QTest::newRow("one-time share") << false;
    }
    // In both rows, acknowledging drops the stored receiver secret. A share that is not permanent
    // is also deleted, with the receiver secret as bearer, while a permanent share stays.
    void acknowledgeDropsTheReceiverSecret()
    {
        QFETCH(bool, permanent);
        Service service;
        const QString code = seedShare(service, permanent);
        Device member;
        const CloudJoin joined = runTask(member.vault->join(service.fake.url(), code));
        QCOMPARE(joined.permanent, permanent);
        service.fake.server().clearRequests();

        runTask(member.vault->acknowledge(joined));
        QVERIFY(!member.secure->values.contains("cloud_claim_" + code.left(8)));
        if (permanent) {
            QVERIFY(service.routes().isEmpty());
            QVERIFY(service.fake.shares.contains(code.left(8)));
        } else {
            QCOMPARE(service.routes(), QStringList({ "DELETE /v1/shares/" + code.left(8) }));
            QCOMPARE(service.fake.server().requests().at(0).header("Authorization").value_or(QByteArray()),
                "Bearer " + joined.receiverSecret.toLatin1());
            QVERIFY(!service.fake.shares.contains(code.left(8)));
        }
    }
};

QTEST_GUILESS_MAIN(HttpCloudVaultSharesTest)
#include "tst_http_cloud_vault_shares.moc"
