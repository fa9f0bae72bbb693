// The cloud service's HTTP client over real HTTP against the fake service on 127.0.0.1: what goes on
// the wire, how every kind of reply is classified, the limits, and closing with a call in flight.

#include "api/json_format_error.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_http.h"
#include "cloud/cloud_path.h"
#include "support/expect_failure.h"
#include "support/fake_cloud_service.h"
#include "support/spin_until.h"

#include <QTest>

using namespace std::chrono_literals;
using testsupport::expectFailure;
using testsupport::FakeCloudService;
using testsupport::FakeTlsServer;
using testsupport::runTask;
using testsupport::ScriptedReply;
using Action = ScriptedReply::Action;

// Registers ScriptedReply with the meta-type system so QTest can hold it in a data column and hand
// it back through QFETCH.
Q_DECLARE_METATYPE(ScriptedReply)

namespace {

// Route key in the "METHOD path" form that FakeCloudService's fail and count take; most tests
// below script and count only this route.
const QString infoRoute = QStringLiteral("GET /v1/info");

// Builds the info endpoint from the fake service's base URL through serviceUrl, so each call
// reaches the path that infoRoute names.
QUrl infoUrl(const FakeCloudService& service)
{
    return serviceUrl(service.url(), { QStringLiteral("v1"), QStringLiteral("info") });
}

// What a call ended with, as one word: the reply ("{}" or "object"), a cloud code or a failure type.
QString outcome(QCoro::Task<Json> task)
{
    try {
        const Json reply = runTask(std::move(task));
        // An empty Json, as a 204 or an empty 200 body gives, reads as "{}", and any other reply
        // as "object"; a failure type not caught below leaves outcome and fails the test.
        return reply.empty() ? QStringLiteral("{}") : QStringLiteral("object");
    } catch (const CloudException& failure) {
        // A cloud failure turns into its code, such as http_404 or response_too_large, which the
        // data rows compare against.
        return failure.code();
    } catch (const TimeoutFailure&) {
        return QStringLiteral("TimeoutFailure");
    } catch (const ClientClosed&) {
        return QStringLiteral("ClientClosed");
    } catch (const TransportFailure&) {
        return QStringLiteral("TransportFailure");
    } catch (const JsonFormatError&) {
        return QStringLiteral("JsonFormatError");
    } catch (const TypeError&) {
        return QStringLiteral("TypeError");
    }
}

} // namespace

class CloudHttpTest : public QObject {
    Q_OBJECT

private slots:
    // Both routes are scripted to answer 200 so the two calls succeed and only what reached the
    // wire is checked: an empty token sends no Authorization header, and no body means no
    // Content-Type and an empty body.
    void sendsTheBearerAndTheBodyOnlyWhenGiven()
    {
        FakeCloudService service;
        service.fail(infoRoute, FakeCloudService::status(200));
        service.fail(QStringLiteral("POST /v1/info"), FakeCloudService::status(200));
        auto client = std::make_shared<CloudHttp>();

        runTask(client->request("GET", infoUrl(service), QString(), std::nullopt));
        // The keys are given out of alphabetical order, and the recorded body must keep that order
        // byte for byte.
        const Json body = { { "zeta", 1 }, { "alpha", "two" } };
        runTask(client->request("POST", infoUrl(service), QStringLiteral("tok-1"), body));

        const auto& requests = service.server().requests();
        QCOMPARE(requests.size(), 2);
        QVERIFY(!requests[0].hasHeader("Authorization"));
        QVERIFY(!requests[0].hasHeader("Content-Type"));
        QVERIFY(requests[0].body.isEmpty());
        QCOMPARE(requests[1].header("Authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(requests[1].header("Content-Type"), QByteArray("application/json; charset=utf-8"));
        QCOMPARE(requests[1].body, QByteArray(R"({"zeta":1,"alpha":"two"})"));
        // The bearer is the only credential sent: no cookie goes with it.
        QVERIFY(!requests[1].hasHeader("Cookie"));
    }

    // Each row pairs a scripted reply with the word outcome must give: a 2xx object or empty body
    // succeeds, other JSON is a TypeError, unreadable text a JsonFormatError, and any listed
    // non-2xx status http_<status>.
    void classifiesEveryReply_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("expected");
        QTest::newRow("200 object") << FakeCloudService::status(200, R"({"a":1})") << "object";
        QTest::newRow("204 empty") << FakeCloudService::status(204, "") << "{}";
        QTest::newRow("200 empty") << FakeCloudService::status(200, "") << "{}";
        QTest::newRow("200 list") << FakeCloudService::listBody() << "TypeError";
        QTest::newRow("200 number") << FakeCloudService::status(200, "7") << "TypeError";
        QTest::newRow("not json") << FakeCloudService::notJson() << "JsonFormatError";
        QTest::newRow("invalid utf-8") << FakeCloudService::invalidUtf8() << "JsonFormatError";
        // addRow names each row after its status, so 404 gives the row "404" and expects
        // "http_404".
        for (int status : { 400, 401, 403, 404, 409, 410, 500, 507 })
            QTest::addRow("%d", status) << FakeCloudService::status(status) << QStringLiteral("http_%1").arg(status);
        // A status of 299 still counts as success, so the success range runs to the end of the 2xx
        // block.
        QTest::newRow("299 is still success") << FakeCloudService::status(299, "{}") << "{}";
        // A body of exactly replyLimit bytes is read, and one byte more fails as
        // response_too_large, so the limit is inclusive.
        QTest::newRow("exactly the limit") << FakeCloudService::bodyOfSize(CloudHttp::replyLimit) << "object";
        QTest::newRow("one byte over") << FakeCloudService::bodyOfSize(CloudHttp::replyLimit + 1)
                                       << "response_too_large";
        QTest::newRow("reset") << ScriptedReply::fault(Action::reset) << "TransportFailure";
        QTest::newRow("closed mid-body") << ScriptedReply::fault(Action::closeMidBody) << "TransportFailure";
        QTest::newRow("garbage") << ScriptedReply::fault(Action::garbage) << "TransportFailure";
        // The limit covers the whole exchange: no answer, a late answer, and a body that stops.
        QTest::newRow("hang") << ScriptedReply::fault(Action::hang) << "TimeoutFailure";
        // The 1500 ms delay is well past the 300 ms limit the test client gets, so even a good
        // answer that comes late times out.
        QTest::newRow("late") << FakeCloudService::status(200).after(1500ms) << "TimeoutFailure";
        QTest::newRow("stalled mid-body") << ScriptedReply::fault(Action::stallMidBody) << "TimeoutFailure";
    }

    void classifiesEveryReply()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, expected);
        FakeCloudService service;
        service.fail(infoRoute, reply);
        // The 300 ms limit keeps the hang, late and stalled rows short, while leaving the other
        // rows time to finish.
        auto client = std::make_shared<CloudHttp>(300ms);
        QCOMPARE(outcome(client->request("GET", infoUrl(service), QStringLiteral("t"), std::nullopt)), expected);
        // Qt's HTTP layer itself sends a request again on a new connection when one closes before any
        // answer; every answer that arrived is taken as it is.
        if (expected == u"TransportFailure")
            QVERIFY(service.count(infoRoute) >= 1);
        else
            QCOMPARE(service.count(infoRoute), 1);
    }

    // A 302 is reported as http_302, and with only one request recorded the Location was not
    // followed, so the bearer never reaches the redirect target.
    void aRedirectIsAFailureAndNotFollowed()
    {
        FakeCloudService service;
        service.fail(infoRoute, service.redirectTo(QStringLiteral("/v1/profiles")));
        auto client = std::make_shared<CloudHttp>();
        QCOMPARE(outcome(client->request("GET", infoUrl(service), QStringLiteral("secret"), std::nullopt)),
            QStringLiteral("http_302"));
        QCOMPARE(service.server().requests().size(), 1);
    }

    void aFormatErrorQuotesNothingOfTheBody()
    {
        FakeCloudService service;
        // The body stops inside a string value, so parsing fails while the secret-looking text is
        // already in the reply.
        service.fail(infoRoute, FakeCloudService::status(200, "{\"token\":\"s3cr3t-value"));
        auto client = std::make_shared<CloudHttp>();
        const auto failure
            = expectFailure<JsonFormatError>(client->request("GET", infoUrl(service), QString(), std::nullopt));
        QVERIFY(failure.message().startsWith(QStringLiteral("The reply is not valid JSON (at byte ")));
        // The message gives only a byte position, never any part of the body.
        QVERIFY(!failure.message().contains(QStringLiteral("s3cr3t")));
    }

    // A reply names its own server, so any server can send text built to break the reader.
    void aHostileReplyIsAFormatErrorAndNoCrash_data()
    {
        QTest::addColumn<QByteArray>("body");
        // nested(levels) wraps an empty array in levels-1 objects; nested(3) gives {"a":{"a":[]}},
        // so the array sits at depth levels.
        const auto nested = [](int levels) {
            return QByteArray("{\"a\":").repeated(levels - 1) + "[]" + QByteArray("}").repeated(levels - 1);
        };
        // The test expects 65 levels to be refused, so the reader's nesting limit lies below 65.
        QTest::newRow("65 levels") << nested(65);
        // 40,000 nested objects, about 240,000 bytes, far deeper than the 65-level row; the test
        // expects a format error and no crash.
        QTest::newRow("200 KB nested") << QByteArray("{\"a\":").repeated(40'000) + QByteArray("}").repeated(40'000);
        // A number too large for a double must be refused as a format error rather than read as
        // infinity.
        QTest::newRow("1e999") << QByteArray(R"({"a":1e999})");
    }

    void aHostileReplyIsAFormatErrorAndNoCrash()
    {
        QFETCH(QByteArray, body);
        FakeCloudService service;
        service.fail(infoRoute, FakeCloudService::status(200, body));
        auto client = std::make_shared<CloudHttp>();
        const auto failure
            = expectFailure<JsonFormatError>(client->request("GET", infoUrl(service), QString(), std::nullopt));
        QVERIFY(failure.message().startsWith(QStringLiteral("The reply is not valid JSON (at byte ")));
    }

    void theDefaultLimitIsTenSeconds() { QCOMPARE(CloudHttp::defaultLimit, 10000ms); }

    // The hang keeps the call open, and spinUntil waits until the server has seen it, so close()
    // meets a call that is truly in flight.
    void closingEndsACallInFlightAndRefusesLaterOnes()
    {
        FakeCloudService service;
        service.fail(infoRoute, ScriptedReply::fault(Action::hang));
        auto client = std::make_shared<CloudHttp>();
        auto pending = client->request("GET", infoUrl(service), QString(), std::nullopt);
        QVERIFY(testsupport::spinUntil([&] { return service.count(infoRoute) == 1; }));
        client->close();
        QCOMPARE(outcome(std::move(pending)), QStringLiteral("ClientClosed"));
        QCOMPARE(
            outcome(client->request("GET", infoUrl(service), QString(), std::nullopt)), QStringLiteral("ClientClosed"));
        // The call made after close() is refused before it is sent: the server still counts only
        // the first request.
        QCOMPARE(service.count(infoRoute), 1);
    }

    // The fake TLS server's certificate is not trusted, so the handshake starts but no request is
    // recorded and the bearer never crosses.
    void anUntrustedCertificateFailsBeforeTheRequestIsSent()
    {
        FakeTlsServer tls;
        QVERIFY(tls.listen());
        auto client = std::make_shared<CloudHttp>();
        const QUrl url = serviceUrl(tls.url(), { QStringLiteral("v1"), QStringLiteral("info") });
        QCOMPARE(outcome(client->request("GET", url, QStringLiteral("secret"), std::nullopt)),
            QStringLiteral("TransportFailure"));
        QVERIFY(tls.handshakesStarted() >= 1);
        QVERIFY(tls.requests().isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(CloudHttpTest)
#include "tst_cloud_http.moc"
