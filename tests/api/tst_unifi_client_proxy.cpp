// The voucher proxy endpoints of the client against a proxy served on 127.0.0.1: what goes on the
// wire, which answers become documents, none or which failure.

#include "api/function_transport.h"
#include "api/json_format_error.h"
#include "api/qt_http_transport.h"
#include "api/unifi_client.h"
#include "models/proxy_format_error.h"
#include "support/expect_failure.h"
#include "support/fake_http_server.h"
#include "support/run_task.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>

using namespace std::chrono_literals;
using testsupport::expectFailure;
using testsupport::FakeHttpServer;
using testsupport::runTask;
using testsupport::ScriptedReply;
using Action = ScriptedReply::Action;

// Lets ScriptedReply be a QTest data column.
Q_DECLARE_METATYPE(ScriptedReply)

namespace {

// Used both as the client's API key and as the X-API-KEY value the proxy must receive.
const QByteArray token = "proxy-token-1";
// A 64-character scope, sent in X-Journal-Scope and echoed in journal bodies.
const QByteArray scope(64, 'e');
const QString uuid = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");

// Only schemaVersion and maxVouchersPerRequest vary, and they are spliced in as raw JSON text. For
// example, ("2") makes a body the client must reject, and ("1", "500") one it accepts with a
// capped limit.
QByteArray configurationBody(const QByteArray& schemaVersion = "1", const QByteArray& maxVouchers = "20")
{
    return R"({"service":"unifi-voucher-proxy","schemaVersion":)" + schemaVersion
        + R"(,"managed":false,"revision":"r2","permissions":{"sites":["*"],"scopes":["vouchers:read"]},)"
        + R"("limits":{"maxVouchersPerRequest":)" + maxVouchers + R"(,"maxValidityMinutes":1440}})";
}

// A plain-text journal page echoing scope and profile uuid, with caller-given items and cursor.
QByteArray journalBody(const QByteArray& items, int cursor)
{
    return R"({"encryption":"none","scope":")" + scope + R"(","profileUuid":")" + uuid.toUtf8() + R"(","items":)"
        + items + R"(,"cursor":)" + QByteArray::number(cursor) + "}";
}

// A transport whose every request times out at once; it keeps the request to show its deadline.
QCoro::Task<HttpResponse> timedOut()
{
    // Every request fails with TimeoutFailure; the co_return only makes the function a coroutine.
    throw TimeoutFailure();
    co_return HttpResponse {};
}

// The client together with the list its transport records into, so a test can check each request's
// deadline after the calls.
struct TimingOut {
    std::shared_ptr<UnifiClient> client;
    std::shared_ptr<QList<HttpRequest>> seen;
};

TimingOut timingOutClient()
{
    // The list is shared with the transport's lambda, which captures it by value, so it outlives
    // timingOutClient and the test sees every request.
    auto seen = std::make_shared<QList<HttpRequest>>();
    auto transport = std::make_shared<FunctionTransport>([seen](HttpRequest request) {
        seen->append(request);
        return timedOut();
    });
    return { UnifiClient::create(QString::fromUtf8(token), QStringLiteral("https://proxy.test"), nullptr, transport),
        seen };
}

// The client's own headers in the order sent; the transport adds others (Host, Connection, ...).
QList<QByteArray> ownHeaderNames(const testsupport::RecordedRequest& request)
{
    // Names are compared in lower case, so the check ignores the case the client wrote them in.
    static const QList<QByteArray> own { "x-api-key", "accept", "content-type", "x-journal-scope" };
    QList<QByteArray> names;
    // Iteration keeps the order in which the headers were sent, which the comparisons check.
    for (const auto& [name, value] : request.headers) {
        if (own.contains(name.toLower()))
            names << name.toLower();
    }
    return names;
}

} // namespace

class UnifiClientProxyTest : public QObject {
    Q_OBJECT

    FakeHttpServer server;

    // The typed address carries a path; the proxy endpoints must ignore it.
    std::shared_ptr<UnifiClient> client() { return UnifiClient::create(token, server.url() + "/unifi/"); }

private slots:
    // The server listens once; each test's client reads its url.
    void initTestCase() { QVERIFY(server.listen()); }
    // Clearing recorded requests lets requests().first() be this test's request.
    void init() { server.clearRequests(); }

    // Even with /unifi/ typed, the probe goes to /proxy/info at the server root, with the API key
    // and a JSON Accept header.
    void probeSendsToTheBareAddress()
    {
        server.enqueue(ScriptedReply::json(200, R"({"service":"unifi-voucher-proxy","token":"t-9","sites":["a"]})"));
        const std::optional<ProxyInfo> info = runTask(client()->probeProxy());
        QVERIFY(info);
        QCOMPARE(info->token, QStringLiteral("t-9"));
        QCOMPARE(info->sites, QStringList { "a" });
        const auto& request = server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.target, QByteArray("/proxy/info"));
        QCOMPARE(request.header("X-API-KEY"), token);
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
    }

    // A reply naming another service, a non-object, non-JSON, a non-2xx status even with the
    // proxy's body, sites given as text, or a broken connection all give none, not an exception.
    void probeGivesNoneForAnythingElse_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::newRow("other service") << ScriptedReply::json(200, R"({"service":"unifi-network"})");
        QTest::newRow("not an object") << ScriptedReply::json(200, R"(["unifi-voucher-proxy"])");
        QTest::newRow("not JSON") << ScriptedReply::json(200, "<html>");
        QTest::newRow("404") << ScriptedReply::json(404, R"({"service":"unifi-voucher-proxy"})");
        QTest::newRow("500 with the proxy's body") << ScriptedReply::json(500, R"({"service":"unifi-voucher-proxy"})");
        QTest::newRow("sites as text") << ScriptedReply::json(200, R"({"service":"unifi-voucher-proxy","sites":"*"})");
        QTest::newRow("connection reset") << ScriptedReply::fault(Action::reset);
        QTest::newRow("garbage") << ScriptedReply::fault(Action::garbage);
        QTest::newRow("cut off inside the body") << ScriptedReply::fault(Action::closeMidBody);
    }
    void probeGivesNoneForAnythingElse()
    {
        QFETCH(ScriptedReply, reply);
        server.enqueue(reply);
        QVERIFY(!runTask(client()->probeProxy()));
    }

    // The port was bound and then freed, so the connection is refused; the probe still returns
    // none.
    void probeOfAClosedPortGivesNone()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString url = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
        closed.close();
        QVERIFY(!runTask(UnifiClient::create(token, url)->probeProxy()));
    }

    void configurationIsRead()
    {
        server.enqueue(ScriptedReply::json(200, configurationBody("1", "500")));
        const std::optional<ProxyConfiguration> configuration = runTask(client()->proxyConfiguration());
        QVERIFY(configuration);
        QCOMPARE(configuration->revision, QStringLiteral("r2"));
        // The body offers 500 vouchers per request, and the configuration caps it at 100.
        QCOMPARE(configuration->maxVouchersPerRequest, 100);
        const auto& request = server.requests().first();
        QCOMPARE(request.target, QByteArray("/proxy/config"));
        // The configuration request sends no X-Journal-Scope.
        QCOMPARE(ownHeaderNames(request), (QList<QByteArray> { "x-api-key", "accept", "content-type" }));
    }

    // A 404 means no proxy configuration and gives none, not a failure.
    void configurationNotFoundIsNone()
    {
        server.enqueue(ScriptedReply::json(404, R"({"message":"no such route"})"));
        QVERIFY(!runTask(client()->proxyConfiguration()));
    }

    // Broken or unparseable JSON, a number out of range, 100,000 levels of nesting, any schema
    // version but 1, a limit of 0 and a non-object all give the same proxyConfiguration error
    // without a status. HTTP failures follow the general status rules instead.
    void configurationFailures_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<UnifiErrorCode>("code");
        QTest::addColumn<std::optional<int>>("status");
        const QString invalid = QStringLiteral("Invalid or unsupported proxy configuration");
        QTest::newRow("not JSON") << ScriptedReply::json(200, "{\"service\":") << invalid
                                  << UnifiErrorCode::proxyConfiguration << std::optional<int>();
        QTest::newRow("number out of range") << ScriptedReply::json(200, R"({"schemaVersion":1e999})") << invalid
                                             << UnifiErrorCode::proxyConfiguration << std::optional<int>();
        QTest::newRow("nested 100,000 deep")
            << ScriptedReply::json(200, R"({"a":)" + QByteArray(100'000, '[') + QByteArray(100'000, ']') + R"(,"b":1})")
            << invalid << UnifiErrorCode::proxyConfiguration << std::optional<int>();
        QTest::newRow("schema version 2") << ScriptedReply::json(200, configurationBody("2")) << invalid
                                          << UnifiErrorCode::proxyConfiguration << std::optional<int>();
        QTest::newRow("limit 0") << ScriptedReply::json(200, configurationBody("1", "0")) << invalid
                                 << UnifiErrorCode::proxyConfiguration << std::optional<int>();
        QTest::newRow("not an object") << ScriptedReply::json(200, "[]") << invalid
                                       << UnifiErrorCode::proxyConfiguration << std::optional<int>();
        QTest::newRow("500") << ScriptedReply::json(500, "") << QStringLiteral("Request failed (HTTP 500)")
                             << UnifiErrorCode::http << std::optional<int>(500);
        QTest::newRow("403") << ScriptedReply::json(403, "")
                             << QStringLiteral("Authentication failed — check the API key") << UnifiErrorCode::auth
                             << std::optional<int>(403);
        QTest::newRow("403 with a message")
            << ScriptedReply::json(403, R"({"message":"token revoked"})") << QStringLiteral("token revoked")
            << UnifiErrorCode::fromController << std::optional<int>(403);
    }
    void configurationFailures()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, message);
        QFETCH(UnifiErrorCode, code);
        QFETCH(std::optional<int>, status);
        server.enqueue(reply);
        const UnifiException failure = expectFailure<UnifiException>(client()->proxyConfiguration());
        QCOMPARE(failure.message(), message);
        QCOMPARE(failure.code(), code);
        QCOMPARE(failure.statusCode(), status);
        // None of these failures carries detail.
        QVERIFY(!failure.detail());
    }

    void configurationConnectionFailureIsUnreachable()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString url = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
        closed.close();
        // A refused connection becomes unreachable, with the "Cannot reach controller: " prefix
        // and the transport's text as detail.
        const UnifiException failure
            = expectFailure<UnifiException>(UnifiClient::create(token, url)->proxyConfiguration());
        QCOMPARE(failure.code(), UnifiErrorCode::unreachable);
        QVERIFY(failure.message().startsWith("Cannot reach controller: "));
        QVERIFY(failure.detail());
    }

    void configurationTimesOutAfterTenSeconds()
    {
        // The server stalls partway through the body, so only a deadline can end the request.
        server.enqueue(ScriptedReply::fault(Action::stallMidBody));
        // The client's own 10 s connect limit ends once the request is sent: only the deadline may end it.
        auto pin = std::make_shared<CertificatePin>();
        auto patient = UnifiClient::create(token, server.url(), pin, std::make_shared<QtHttpTransport>(pin, 10s, 30s));
        QElapsedTimer clock;
        clock.start();
        // 20000 gives expectFailure room beyond the expected 10 s end.
        const UnifiException failure = expectFailure<UnifiException>(patient->proxyConfiguration(), 20000);
        // The failure must come between 10 and 15 s, which ties it to the configuration request's
        // own 10 s deadline.
        QVERIFY2(clock.elapsed() >= 10000 && clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(failure.message(), QStringLiteral("Proxy configuration timed out"));
        QCOMPARE(failure.code(), UnifiErrorCode::unreachable);
        QVERIFY(!failure.statusCode());
        QVERIFY(!failure.detail());
        // Drops the stalled connection so it does not linger into later tests.
        server.dropConnections();
    }

    void journalPageIsRead()
    {
        server.enqueue(ScriptedReply::json(200,
            journalBody(R"([{"sequence":6,"event":{"id":"e1","action":"created","at":"2024-05-01T10:00:00Z"}}])", 6)));
        // after=5 goes into the query; the page has one item at sequence 6 and cursor 6.
        const ProxyJournalPage page = runTask(client()->proxyJournal(uuid, 5, QString::fromLatin1(scope)));
        QCOMPARE(page.cursor, 6);
        QCOMPARE(page.items.size(), 1);
        const auto& request = server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.target, QByteArray("/proxy/journal?after=5"));
        QCOMPARE(
            ownHeaderNames(request), (QList<QByteArray> { "x-api-key", "accept", "content-type", "x-journal-scope" }));
        // The scope header must be byte-equal to the 64-character scope given.
        QCOMPARE(request.header("X-Journal-Scope"), scope);
    }

    void journalFailures()
    {
        // A 507 keeps its status in the UnifiException.
        server.enqueue(ScriptedReply::json(507, ""));
        QCOMPARE(
            expectFailure<UnifiException>(client()->proxyJournal(uuid, 0, QString::fromLatin1(scope))).statusCode(),
            std::optional<int>(507));
        server.enqueue(ScriptedReply::json(401, ""));
        QCOMPARE(expectFailure<UnifiException>(client()->proxyJournal(uuid, 0, QString::fromLatin1(scope))).code(),
            UnifiErrorCode::auth);
        // A non-JSON journal body gives JsonFormatError, not UnifiException.
        server.enqueue(ScriptedReply::json(200, "not json"));
        expectFailure<JsonFormatError>(client()->proxyJournal(uuid, 0, QString::fromLatin1(scope)));
        // No items, yet the cursor moves from 2 to 3: that page is rejected as an invalid cursor.
        server.enqueue(ScriptedReply::json(200, journalBody("[]", 3)));
        const ProxyFormatError bad
            = expectFailure<ProxyFormatError>(client()->proxyJournal(uuid, 2, QString::fromLatin1(scope)));
        QCOMPARE(QString::fromUtf8(bad.what()), QStringLiteral("Invalid proxy journal cursor"));
    }

    void appendPostsTheEntries()
    {
        // The body is never parsed, so any 2xx answer completes the append.
        server.enqueue(ScriptedReply::json(200, "this body is not read"));
        const QList<Json> entries { Json::parse(R"({"id":"e1","action":"created","code":null})"),
            Json::parse(R"({"id":"e2","action":"revoked"})") };
        runTask(client()->appendProxyJournal(entries, QString::fromLatin1(scope)));
        const auto& request = server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/proxy/journal"));
        QCOMPARE(request.header("X-Journal-Scope"), scope);
        // Entries are wrapped in {"entries":[...]} in the given order, keeping explicit nulls.
        QCOMPARE(request.body,
            QByteArray(R"({"entries":[{"id":"e1","action":"created","code":null},{"id":"e2","action":"revoked"}]})"));

        // An empty list is still posted as {"entries":[]}, and a 507 fails the append with its
        // status.
        server.enqueue(ScriptedReply::json(507, R"({"error":"full"})"));
        const UnifiException full
            = expectFailure<UnifiException>(client()->appendProxyJournal({}, QString::fromLatin1(scope)));
        QCOMPARE(full.statusCode(), std::optional<int>(507));
        QCOMPARE(server.requests().last().body, QByteArray(R"({"entries":[]})"));
    }

    // TimeoutFailure passes unchanged from the journal read and the append. The configuration
    // turns it into "Proxy configuration timed out", and the probe gives none.
    void journalTimeOutsPassUnchanged()
    {
        const TimingOut proxy = timingOutClient();
        expectFailure<TimeoutFailure>(proxy.client->proxyJournal(uuid, 0, QString::fromLatin1(scope)));
        expectFailure<TimeoutFailure>(proxy.client->appendProxyJournal({}, QString::fromLatin1(scope)));
        const UnifiException configuration = expectFailure<UnifiException>(proxy.client->proxyConfiguration());
        QCOMPARE(configuration.message(), QStringLiteral("Proxy configuration timed out"));
        // The probe opens every connect, to whatever address was typed: it has the same deadline.
        QVERIFY(!runTask(proxy.client->probeProxy()));
        // All four requests reach the transport, each with a 10 s deadline.
        QCOMPARE(proxy.seen->size(), 4);
        for (const HttpRequest& request : *proxy.seen)
            QCOMPARE(request.timeout, std::optional<std::chrono::milliseconds>(10s));
    }
};

// Runs the proxy tests under a QCoreApplication event loop without a GUI.
QTEST_GUILESS_MAIN(UnifiClientProxyTest)
#include "tst_unifi_client_proxy.moc"
