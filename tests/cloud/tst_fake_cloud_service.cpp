// The fake cloud service that the cloud suites test against: its rules, driven with raw requests,
// so that a fault found later is the client's and not the fake's.

#include "cloud/cloud_crypto.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_http.h"
#include "support/fake_cloud_service.h"
#include "support/run_task.h"
#include "support/same_json.h"
#include "support/spin_until.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

using namespace std::chrono_literals;
using testsupport::FakeCloudService;
using testsupport::runTask;
using testsupport::sameJson;
using testsupport::spinUntil;

namespace {

// Plain bearer tokens. The service only ever receives their hashes: owner through addProfile,
// grant through the share body.
const QString owner = QStringLiteral("owner-token");
const QString grant = QStringLiteral("grant-token");

// A well-formed envelope with a 32-character nonce and a 22-character ciphertext. The shape tests
// show that one character fewer in either is refused. The fill character changes only the nonce,
// so envelopes from different steps compare unequal.
Json envelope(char fill = 'A')
{
    return Json { { "version", 1 }, { "algorithm", "xchacha20poly1305" }, { "nonce", std::string(32, fill) },
        { "ciphertext", std::string(22, 'c') } };
}

// The claim hash hashes "claim-" + locator, so locator L1 is claimed with the bearer "claim-L1".
// The grant hash makes grantToken a bearer on profile routes. Without ttl the grant lists
// expires_at as null.
Json shareBody(const QString& locator, const QString& grantToken, bool singleDevice, std::optional<qint64> ttl = {})
{
    Json body = { { "locator", json::toStd(locator) }, { "grant_hash", json::toStd(CloudCrypto::hash(grantToken)) },
        { "claim_hash", json::toStd(CloudCrypto::hash(QStringLiteral("claim-") + locator)) },
        { "envelope", envelope('S') }, { "permanent", true }, { "single_device", singleDevice } };
    if (ttl)
        body["ttl_seconds"] = *ttl;
    body["note"] = envelope('N');
    return body;
}

// A claim body. The plain secret later serves as the bearer that lets that receiver delete the
// share.
Json receiver(const QString& secret)
{
    return Json { { "receiver_hash", json::toStd(CloudCrypto::hash(secret)) } };
}

// A service with profile "p1" (revision 1) and one live grant of it.
struct Service {
    FakeCloudService fake;
    std::shared_ptr<CloudHttp> client = std::make_shared<CloudHttp>();

    Service()
    {
        // With now at 1000, grants list created_at 1000, and a ttl of 100 expires at 1100.
        fake.now = 1000;
        fake.addProfile(QStringLiteral("p1"), CloudCrypto::hash(owner), 1, envelope());
        // The grant is made through the HTTP route, as share locator L0, for any number of devices
        // and with no ttl. Every test relies on it, so failure aborts at once.
        if (call("POST", "/v1/profiles/p1/shares", owner, shareBody(QStringLiteral("L0"), grant, false)) != u"ok")
            qFatal("the grant was not made");
    }

    // "ok" or the failure code ("http_409").
    QString call(QByteArray method, const QString& path, const QString& token, std::optional<Json> body = {})
    {
        // Any exception other than CloudException propagates out of call.
        try {
            last = runTask(client->request(method, QUrl(fake.url() + path), token, std::move(body)));
            return QStringLiteral("ok");
        } catch (const CloudException& failure) {
            return failure.code();
        }
    }
    // Body of the last successful call; a failed call leaves it as it was.
    Json last;
};

} // namespace

class FakeCloudServiceTest : public QObject {
    Q_OBJECT

private slots:
    void bearerRules_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no bearer") << QByteArray("GET") << "/v1/profiles/p1"
                                   << ""
                                   << "http_401";
        QTest::newRow("wrong bearer") << QByteArray("GET") << "/v1/profiles/p1"
                                      << "nope"
                                      << "http_401";
        QTest::newRow("owner") << QByteArray("GET") << "/v1/profiles/p1" << owner << "ok";
        // A grant may read its profile's status route.
        QTest::newRow("grant") << QByteArray("GET") << "/v1/profiles/p1/status" << grant << "ok";
        QTest::newRow("revoked grant") << QByteArray("GET") << "/v1/profiles/p1"
                                       << "revoked"
                                       << "http_401";
        QTest::newRow("expired grant") << QByteArray("GET") << "/v1/profiles/p1"
                                       << "expired"
                                       << "http_401";
        // An unknown, revoked or expired token gets 401, while a valid grant on an owner-only
        // route gets 403.
        QTest::newRow("grant on owner route") << QByteArray("GET") << "/v1/profiles/p1/grants" << grant << "http_403";
        QTest::newRow("grant deletes") << QByteArray("DELETE") << "/v1/profiles/p1" << grant << "http_403";
        QTest::newRow("unknown profile") << QByteArray("GET") << "/v1/profiles/p9" << owner << "http_404";
        // A grant of p1 used on p2 counts as an unknown token (401), not a forbidden one.
        QTest::newRow("grant of another profile") << QByteArray("GET") << "/v1/profiles/p2" << grant << "http_401";
        QTest::newRow("unknown route") << QByteArray("GET") << "/v1/profiles/p1/other" << owner << "http_404";
    }

    void bearerRules()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, token);
        QFETCH(QString, expected);
        Service s;
        s.fake.addProfile(QStringLiteral("p2"), CloudCrypto::hash(QStringLiteral("other-owner")), 1, envelope());
        QCOMPARE(s.call("POST", "/v1/profiles/p1/shares", owner, shareBody("L1", QStringLiteral("revoked"), false)),
            QStringLiteral("ok"));
        // The "revoked" grant is made and then deleted by its hash, so its token is refused.
        QCOMPARE(s.call("DELETE", "/v1/profiles/p1/grants/" + CloudCrypto::hash(QStringLiteral("revoked")), owner),
            QStringLiteral("ok"));
        QCOMPARE(s.call("POST", "/v1/profiles/p1/shares", owner, shareBody("L2", QStringLiteral("expired"), false, 60)),
            QStringLiteral("ok"));
        // now goes from 1000 to 1060, exactly createdAt + ttl for the "expired" grant. This shows
        // a grant counts as expired from that instant, not after it.
        s.fake.now += 60;
        QCOMPARE(s.call(method, path, token), expected);
    }

    void revisionRule()
    {
        Service s;
        const Json create
            = { { "id", "p3" }, { "owner_hash", json::toStd(CloudCrypto::hash(owner)) }, { "envelope", envelope() } };
        // Creating a profile needs no bearer; the owner is named by owner_hash in the body.
        QCOMPARE(s.call("POST", "/v1/profiles", QString(), create), QStringLiteral("ok"));
        QCOMPARE(s.fake.profiles["p3"].revision, 1);
        QCOMPARE(s.call("POST", "/v1/profiles", QString(), create), QStringLiteral("http_409"));

        const auto put = [&](qint64 expected, char fill) {
            return s.call("PUT", "/v1/profiles/p3", owner,
                Json { { "expected_revision", expected }, { "envelope", envelope(fill) } });
        };
        // A write must name the current revision. 1 succeeds and moves to 2, after which both the
        // stale 1 and the future 3 are refused with 409.
        QCOMPARE(put(1, 'B'), QStringLiteral("ok"));
        QCOMPARE(put(1, 'C'), QStringLiteral("http_409"));
        QCOMPARE(put(3, 'C'), QStringLiteral("http_409"));
        // The read shows revision 2 and envelope 'B', so neither refused write changed anything.
        QCOMPARE(s.call("GET", "/v1/profiles/p3", owner), QStringLiteral("ok"));
        QVERIFY(sameJson(s.last["revision"], 2));
        QVERIFY(sameJson(s.last["envelope"], envelope('B')));
        QCOMPARE(s.call("DELETE", "/v1/profiles/p3", owner), QStringLiteral("ok"));
        // After deletion even the owner's status read is 404.
        QCOMPARE(s.call("GET", "/v1/profiles/p3/status", owner), QStringLiteral("http_404"));
    }

    void serviceSwitches()
    {
        Service s;
        const Json create = { { "id", "p4" }, { "owner_hash", "h" }, { "envelope", envelope() } };
        // With capacity exhausted, creating profiles, posting events and making shares all fail
        // with 507.
        s.fake.capacityExhausted = true;
        QCOMPARE(s.call("POST", "/v1/profiles", QString(), create), QStringLiteral("http_507"));
        QCOMPARE(s.call("POST", "/v1/profiles/p1/events", grant, Json { { "id", "e1" }, { "envelope", envelope() } }),
            QStringLiteral("http_507"));
        QCOMPARE(
            s.call("POST", "/v1/profiles/p1/shares", owner, shareBody("L5", "g5", false)), QStringLiteral("http_507"));
        s.fake.capacityExhausted = false;
        s.fake.setRegistrationOpen(false);
        // The info route still answers while registration is closed and reports it as "closed";
        // only creation is refused, with 403.
        QCOMPARE(s.call("GET", "/v1/info", QString()), QStringLiteral("ok"));
        QVERIFY(sameJson(s.last["profile_registration"], "closed"));
        QCOMPARE(s.call("POST", "/v1/profiles", QString(), create), QStringLiteral("http_403"));
    }

    void eventPagesWithGaps()
    {
        Service s;
        // With step 5, e1, e2 and e3 get sequences 5, 10 and 15.
        s.fake.sequenceStep = 5;
        for (int i = 1; i <= 3; ++i) {
            QCOMPARE(s.call("POST", "/v1/profiles/p1/events", grant,
                         Json { { "id", "e" + std::to_string(i) }, { "envelope", envelope() } }),
                QStringLiteral("ok"));
        }
        // Reusing the id "e2" is refused with 409 even from the owner.
        QCOMPARE(s.call("POST", "/v1/profiles/p1/events", owner, Json { { "id", "e2" }, { "envelope", envelope() } }),
            QStringLiteral("http_409"));
        QCOMPARE(s.call("GET", "/v1/profiles/p1/events?after=0", grant), QStringLiteral("ok"));
        // The cursor is the last returned sequence, 15. after=7 leaves 10 and 15 (2 items).
        // after=15 returns no items and repeats cursor 15.
        QVERIFY(sameJson(s.last["cursor"], 15));
        QCOMPARE(s.last["items"].size(), 3u);
        QVERIFY(
            sameJson(s.last["items"][1], (Json { { "sequence", 10 }, { "id", "e2" }, { "envelope", envelope() } })));
        QCOMPARE(s.call("GET", "/v1/profiles/p1/events?after=7", grant), QStringLiteral("ok"));
        QCOMPARE(s.last["items"].size(), 2u);
        QCOMPARE(s.call("GET", "/v1/profiles/p1/events?after=15", grant), QStringLiteral("ok"));
        QVERIFY(sameJson(s.last, (Json { { "items", Json::array() }, { "cursor", 15 } })));
        QCOMPARE(s.call("GET", "/v1/profiles/p1/events?after=x", grant), QStringLiteral("http_400"));

        s.fake.sequenceStep = 1;
        // Back at step 1, the 120 bulk events take sequences 16 to 135. after=15 returns the first
        // page of 100 (16 to 115) with cursor 115.
        for (int i = 0; i < 120; ++i)
            s.fake.addEvent(QStringLiteral("p1"), QStringLiteral("bulk-%1").arg(i), envelope());
        QCOMPARE(s.call("GET", "/v1/profiles/p1/events?after=15", grant), QStringLiteral("ok"));
        QCOMPARE(s.last["items"].size(), 100u);
        QVERIFY(sameJson(s.last["cursor"], 115));
    }

    void theStreamHintsAfterEveryStoredEvent()
    {
        Service s;
        // Keep-alives arrive every 40 ms, and the service closes the stream after its second hint.
        s.fake.streamOptions.keepAlive = 40ms;
        s.fake.streamOptions.closeAfterHints = 2;
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(s.fake.url() + "/v1/profiles/p1/events/stream"));
        request.setRawHeader("Authorization", "Bearer " + grant.toUtf8());
        request.setRawHeader("Accept", "text/event-stream");
        QNetworkReply* reply = manager.get(request);
        QByteArray received;
        // Bytes accumulate as they arrive, since a hint can be split across reads.
        connect(reply, &QNetworkReply::readyRead, this, [&] { received += reply->readAll(); });
        QVERIFY(spinUntil([&] { return s.fake.openStreamCount("p1") == 1; }));
        // The first bytes are a ":" comment line, sent before any event.
        QVERIFY(spinUntil([&] { return received.startsWith(":\n"); }));
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("text/event-stream"));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);

        received.clear();
        // Raw bytes written to open streams arrive unchanged and ahead of the hint for the event
        // stored next.
        s.fake.writeToStreams("p1", "junk line\n");
        QCOMPARE(s.call("POST", "/v1/profiles/p1/events", grant, Json { { "id", "e1" }, { "envelope", envelope() } }),
            QStringLiteral("ok"));
        QVERIFY(spinUntil([&] { return received.contains("event: journal\ndata: 1\n\n"); }));
        QVERIFY(received.contains("junk line\n"));
        QVERIFY(received.indexOf("junk line\n") < received.indexOf("event: journal"));
        // An event added directly on the fake also sends a hint. That second hint ends the stream,
        // so the reply finishes and no stream stays open.
        s.fake.addEvent("p1", "e2", envelope());
        QVERIFY(spinUntil([&] { return reply->isFinished(); }));
        QVERIFY(received.contains("event: journal\ndata: 2\n\n"));
        QCOMPARE(s.fake.openStreamCount("p1"), 0);
        reply->deleteLater();
    }

    void theStreamCanBeRefused()
    {
        Service s;
        // A refused stream answers with the configured status and is never counted as open.
        s.fake.streamOptions.status = 503;
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(s.fake.url() + "/v1/profiles/p1/events/stream"));
        request.setRawHeader("Authorization", "Bearer " + owner.toUtf8());
        QNetworkReply* reply = manager.get(request);
        QVERIFY(spinUntil([&] { return reply->isFinished(); }));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 503);
        QCOMPARE(s.fake.openStreamCount("p1"), 0);
        reply->deleteLater();
    }

    void shareClaimRules()
    {
        Service s;
        // L1 is single-device and lasts 100 seconds. Making a second share under the same locator
        // is refused with 409.
        QCOMPARE(
            s.call("POST", "/v1/profiles/p1/shares", owner, shareBody("L1", "g1", true, 100)), QStringLiteral("ok"));
        QCOMPARE(
            s.call("POST", "/v1/profiles/p1/shares", owner, shareBody("L1", "g9", true)), QStringLiteral("http_409"));
        QCOMPARE(s.call("POST", "/v1/shares/L1/claim", "wrong", receiver("r1")), QStringLiteral("http_401"));
        QCOMPARE(s.call("POST", "/v1/shares/L9/claim", "claim-L9", receiver("r1")), QStringLiteral("http_404"));
        // A valid claim returns the share envelope. The same receiver may claim again, but a
        // second receiver of a single-device share gets 409.
        QCOMPARE(s.call("POST", "/v1/shares/L1/claim", "claim-L1", receiver("r1")), QStringLiteral("ok"));
        QVERIFY(sameJson(s.last, envelope('S')));
        QCOMPARE(s.call("POST", "/v1/shares/L1/claim", "claim-L1", receiver("r1")), QStringLiteral("ok"));
        QCOMPARE(s.call("POST", "/v1/shares/L1/claim", "claim-L1", receiver("r2")), QStringLiteral("http_409"));

        QCOMPARE(s.call("GET", "/v1/profiles/p1/grants", owner), QStringLiteral("ok"));
        const Json items = s.last["items"];
        // Grants are listed in creation order: the fixture's L0 grant, with no expiry and created
        // at 1000, then L1, claimed and expiring at 1000 + 100 = 1100.
        QCOMPARE(items.size(), 2u);
        QVERIFY(sameJson(items[0],
            (Json { { "hash", json::toStd(CloudCrypto::hash(grant)) }, { "note", envelope('N') },
                { "expires_at", nullptr }, { "created_at", 1000 }, { "expired", false },
                { "single_device", false } })));
        QVERIFY(sameJson(items[1]["claimed"], true));
        QVERIFY(sameJson(items[1]["expires_at"], 1100));
        QVERIFY(sameJson(items[1]["expired"], false));

        // At exactly 1100 the claim fails with 410 and the listing marks L1 expired.
        s.fake.now = 1100;
        QCOMPARE(s.call("POST", "/v1/shares/L1/claim", "claim-L1", receiver("r1")), QStringLiteral("http_410"));
        QCOMPARE(s.call("GET", "/v1/profiles/p1/grants", owner), QStringLiteral("ok"));
        QVERIFY(sameJson(s.last["items"][1]["expired"], true));

        // A grant for any number of devices; revoking it ends its claims and its token.
        QCOMPARE(s.call("POST", "/v1/shares/L0/claim", "claim-L0", receiver("r1")), QStringLiteral("ok"));
        // Two receivers claim L0. Revoking it makes further claims 410, its token 401, and a
        // repeated revoke 404.
        QCOMPARE(s.call("POST", "/v1/shares/L0/claim", "claim-L0", receiver("r2")), QStringLiteral("ok"));
        QCOMPARE(s.call("DELETE", "/v1/profiles/p1/grants/" + CloudCrypto::hash(grant), owner), QStringLiteral("ok"));
        QCOMPARE(s.call("POST", "/v1/shares/L0/claim", "claim-L0", receiver("r1")), QStringLiteral("http_410"));
        QCOMPARE(s.call("GET", "/v1/profiles/p1", grant), QStringLiteral("http_401"));
        QCOMPARE(
            s.call("DELETE", "/v1/profiles/p1/grants/" + CloudCrypto::hash(grant), owner), QStringLiteral("http_404"));

        // Only a receiver that claimed removes the share.
        QCOMPARE(s.call("DELETE", "/v1/shares/L0", "r3"), QStringLiteral("http_401"));
        // After revocation, a receiver that claimed can still delete the share; r3 never claimed
        // and gets 401.
        QCOMPARE(s.call("DELETE", "/v1/shares/L0", "r2"), QStringLiteral("ok"));
        QVERIFY(!s.fake.shares.contains("L0"));
    }

    void recoveryAuth()
    {
        Service s;
        const QString auth = QStringLiteral("auth-key");
        const Json packet = { { "version", 2 }, { "kdf", "argon2id-v19-m65536-t3-p4" },
            { "auth_hash", json::toStd(CloudCrypto::hash(auth)) }, { "envelope", envelope('R') } };
        // Only the owner may store a recovery packet. Before one exists, reading it with the auth
        // key gives 404.
        QCOMPARE(s.call("PUT", "/v1/profiles/p1/recovery", grant, packet), QStringLiteral("http_403"));
        QCOMPARE(s.call("GET", "/v1/profiles/p1/recovery", auth), QStringLiteral("http_404"));
        QCOMPARE(s.call("PUT", "/v1/profiles/p1/recovery", owner, packet), QStringLiteral("ok"));
        // The packet is read with the auth key, not the owner token. The response drops auth_hash
        // and returns the other fields unchanged.
        QCOMPARE(s.call("GET", "/v1/profiles/p1/recovery", owner), QStringLiteral("http_401"));
        QCOMPARE(s.call("GET", "/v1/profiles/p1/recovery", auth), QStringLiteral("ok"));
        QVERIFY(sameJson(s.last,
            (Json { { "version", 2 }, { "kdf", "argon2id-v19-m65536-t3-p4" }, { "envelope", envelope('R') } })));
        QCOMPARE(s.call("DELETE", "/v1/profiles/p1/recovery", owner), QStringLiteral("ok"));
        QCOMPARE(s.call("GET", "/v1/profiles/p1/recovery", auth), QStringLiteral("http_404"));

        const Json first = { { "version", 1 }, { "kdf", "k" }, { "salt", "s" }, { "envelope", envelope('V') } };
        // A packet seeded directly, with a salt and version 1, is returned whole through the same
        // route.
        s.fake.seedRecovery("p1", first, CloudCrypto::hash(auth));
        QCOMPARE(s.call("GET", "/v1/profiles/p1/recovery", auth), QStringLiteral("ok"));
        QVERIFY(sameJson(s.last, first));
    }

    void envelopeAndBodyShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // Rows carry raw bytes so that each row can also hold a body that is not an object.
        const auto text = [](const Json& body) { return QByteArray::fromStdString(body.dump()); };
        // Sets or adds one key in an otherwise valid envelope for profile "p5".
        const auto with = [](const char* key, Json value) {
            Json body = { { "id", "p5" }, { "owner_hash", "h" }, { "envelope", envelope() } };
            body["envelope"][key] = std::move(value);
            return body;
        };
        QTest::newRow("valid") << text(with("version", 1)) << "ok";
        QTest::newRow("version 2") << text(with("version", 2)) << "http_400";
        QTest::newRow("version as text") << text(with("version", "1")) << "http_400";
        // The version must be the integer 1: 2, the text "1" and the number 1.0 are all refused.
        QTest::newRow("version 1.0") << text(with("version", 1.0)) << "http_400";
        QTest::newRow("other algorithm") << text(with("algorithm", "aes")) << "http_400";
        QTest::newRow("short nonce") << text(with("nonce", std::string(31, 'A'))) << "http_400";
        // 31 + 1 = 32 characters, so the length is valid and only the "+" makes the nonce fail.
        QTest::newRow("nonce not base64url") << text(with("nonce", std::string(31, 'A') + "+")) << "http_400";
        QTest::newRow("short ciphertext") << text(with("ciphertext", std::string(21, 'c'))) << "http_400";
        QTest::newRow("extra envelope key") << text(with("extra", 1)) << "http_400";
        Json missing = with("version", 1);
        missing["envelope"].erase("nonce");
        QTest::newRow("missing envelope key") << text(missing) << "http_400";
        Json extra = with("version", 1);
        extra["name"] = "x";
        QTest::newRow("extra body key") << text(extra) << "http_400";
        Json noId = with("version", 1);
        noId.erase("id");
        QTest::newRow("missing body key") << text(noId) << "http_400";
        QTest::newRow("not an object") << text(Json::array()) << "http_400";
    }

    void envelopeAndBodyShapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        Service s;
        // The bytes are parsed back into Json, so an array reaches the service as the whole body.
        QCOMPARE(s.call("POST", "/v1/profiles", QString(), Json::parse(body.toStdString())), expected);
    }

    void heldRequestsAreHandledWhenReleased()
    {
        Service s;
        const QString route = QStringLiteral("PUT /v1/profiles/{id}");
        // Held requests for the route wait unanswered; heldCount shows how many are waiting.
        s.fake.hold(route);
        const auto put = [&](char fill) {
            return s.client->request("PUT", QUrl(s.fake.url() + "/v1/profiles/p1"), owner,
                Json { { "expected_revision", 1 }, { "envelope", envelope(fill) } });
        };
        auto first = put('B');
        QVERIFY(spinUntil([&] { return s.fake.heldCount(route) == 1; }));
        auto second = put('C');
        QVERIFY(spinUntil([&] { return s.fake.heldCount(route) == 2; }));
        // Both writes are waiting, so the stored revision is still 1.
        QCOMPARE(s.fake.profiles["p1"].revision, 1);
        // Releasing one handles the oldest: the 'B' write moves p1 to revision 2.
        s.fake.releaseOne(route);
        QVERIFY(sameJson(runTask(std::move(first))["revision"], 2));
        QCOMPARE(s.fake.heldCount(route), 1);
        // The remaining write also expected revision 1, which is now stale, so it gets 409 and the
        // 'B' envelope stays.
        s.fake.release(route);
        try {
            runTask(std::move(second));
            QFAIL("the second write won");
        } catch (const CloudException& failure) {
            QCOMPARE(failure.code(), QStringLiteral("http_409"));
        }
        QVERIFY(sameJson(s.fake.profiles["p1"].envelope, envelope('B')));
        // count includes both held requests once they have been handled.
        QCOMPARE(s.fake.count(route), 2);
    }

    void faultsLastForTheirCount()
    {
        Service s;
        // The fault covers the next two calls; the third goes through. count(route) gives 3,
        // counting the failed calls as well.
        s.fake.fail(QStringLiteral("GET /v1/info"), FakeCloudService::status(500), 2);
        QCOMPARE(s.call("GET", "/v1/info", QString()), QStringLiteral("http_500"));
        QCOMPARE(s.call("GET", "/v1/info", QString()), QStringLiteral("http_500"));
        QCOMPARE(s.call("GET", "/v1/info", QString()), QStringLiteral("ok"));
        QCOMPARE(s.fake.count(QStringLiteral("GET /v1/info")), 3);
    }
};

QTEST_GUILESS_MAIN(FakeCloudServiceTest)
#include "tst_fake_cloud_service.moc"
