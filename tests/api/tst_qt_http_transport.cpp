// The client's own HTTP transport against real HTTP served on 127.0.0.1: what goes on the wire,
// how Qt's reply states map onto answers and connection failures, and closing with requests in flight.

#include "api/qt_http_transport.h"
#include "api/unifi_client.h"
#include "support/expect_failure.h"
#include "support/fake_http_server.h"
#include "support/spin_until.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;
using testsupport::expectFailure;
using testsupport::FakeHttpServer;
using testsupport::runTask;
using testsupport::ScriptedReply;
using Action = ScriptedReply::Action;

Q_DECLARE_METATYPE(ScriptedReply)

namespace {

// A server on a thread of its own that answers one request with a body that never ends, written
// as fast as the client takes it, until a write fails because the client closed the connection.
class EndlessBodyServer {
public:
    // Binds to loopback with the zero-initialised port so the system picks a free one, and
    // getsockname reads that port back. The backlog of 1 fits the single connection that serve()
    // takes. The thread starts last, so serve() already sees m_listener and m_port set.
    EndlessBodyServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(m_listener, 1) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            qFatal("the endless body server cannot listen");
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    // m_stopping is set before either shutdown, so a send that then fails is not counted as the
    // client closing. The thread is joined before the listener is closed, so serve() never touches
    // a closed descriptor.
    ~EndlessBodyServer()
    {
        // Unblocks the accept or the write of a test that failed.
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        // Only a connection that serve() has published and not yet released (not -1) is shut down.
        // The value is read once, so the check and the shutdown use the same descriptor.
        if (const int connection = m_connection.load(); connection >= 0)
            ::shutdown(connection, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
    }

    // serve() reads the request head but never inspects it, so the path only has to form a valid
    // URL.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/endless").arg(m_port); }
    // Read on the test thread while serve() adds to it, which is why the field is atomic.
    qint64 written() const { return m_written; }
    bool clientClosed() const { return m_clientClosed; }

private:
    // Takes exactly one connection and reads the head byte by byte up to the blank line, so the
    // body starts right after it. It then sends headers with Connection: close and no
    // Content-Length, so the body only ends when the connection does. MSG_NOSIGNAL turns a write
    // to a closed peer into an error return instead of SIGPIPE.
    void serve()
    {
        const int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            return;
        m_connection = connection;
        QByteArray head;
        char byte = 0;
        // The loop also stops when recv returns 0 or fails, so a client that hangs up early still
        // gets to the answer and the send loop.
        while (!head.endsWith("\r\n\r\n") && ::recv(connection, &byte, 1, 0) == 1)
            head += byte;
        // The opening bracket starts a JSON array that the spaces below never close.
        const QByteArray start = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n[";
        ::send(connection, start.constData(), size_t(start.size()), MSG_NOSIGNAL);
        // 64 * 1024 = 65536 bytes of spaces per send. Spaces are whitespace inside the array, so
        // the reply stays the start of valid JSON however much of it arrives.
        const QByteArray chunk(64 * 1024, ' ');
        while (!m_stopping) {
            const ssize_t sent = ::send(connection, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL);
            // A send that fails or writes nothing ends the loop. clientClosed becomes true only
            // when the destructor has not begun stopping, so it reports the client's own close.
            if (sent <= 0) {
                m_clientClosed = !m_stopping;
                break;
            }
            // Counts body bytes only: the header block and the bracket sent before the loop are
            // not included.
            m_written += sent;
        }
        // Cleared before close(), so the destructor does not shut down a descriptor number that
        // has already been released.
        m_connection = -1;
        ::close(connection);
    }

    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    // -1 means no live connection; shared between the serving thread and the destructor.
    std::atomic<int> m_connection { -1 };
    std::atomic<bool> m_stopping { false };
    std::atomic<bool> m_clientClosed { false };
    std::atomic<qint64> m_written { 0 };
};

} // namespace

// Each test starts its own server, so no state carries over between them. clientFor builds a
// client whose QtHttpTransport takes explicit connect, inactivity and overall limits (10s, 30s and
// 60s by default). The same CertificatePin goes to both the client and the transport.
class QtHttpTransportTest : public QObject {
    Q_OBJECT

    std::shared_ptr<UnifiClient> clientFor(const QString& host, std::chrono::milliseconds connect = 10s,
        std::chrono::milliseconds inactivity = 30s, std::chrono::milliseconds overall = 60s)
    {
        auto pin = std::make_shared<CertificatePin>();
        return UnifiClient::create(
            QStringLiteral("key-123"), host, pin, std::make_shared<QtHttpTransport>(pin, connect, inactivity, overall));
    }

private slots:
    // verify() is expected to issue exactly one GET to the sites path. The checks cover the API
    // key, Accept and Content-Type, and confirm that no Cookie header is present.
    void sendsTheThreeHeadersAndNoCookie()
    {
        FakeHttpServer server;
        QVERIFY(server.listen());
        server.enqueue(ScriptedReply::json(200, R"({"data":[]})"));
        auto client = UnifiClient::create(QStringLiteral("key-123"), server.url());
        runTask(client->verify());

        QCOMPARE(server.requests().size(), 1);
        const auto& request = server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.target, QByteArray("/proxy/network/integration/v1/sites"));
        QCOMPARE(request.header("X-API-KEY"), QByteArray("key-123"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(!request.hasHeader("Cookie"));
    }

    // The first answer tries to set a cookie. The second request, sent by the same client, must
    // still carry no Cookie header.
    void cookiesOfAnswersAreNotKept()
    {
        FakeHttpServer server;
        QVERIFY(server.listen());
        server.enqueue(ScriptedReply::json(200, "[]", { { "Set-Cookie", "TOKEN=secret; Path=/" } }));
        server.enqueue(ScriptedReply::json(200, "[]"));
        auto client = UnifiClient::create(QStringLiteral("k"), server.url());
        runTask(client->verify());
        runTask(client->verify());
        QCOMPARE(server.requests().size(), 2);
        QVERIFY(!server.requests().at(1).hasHeader("Cookie"));
    }

    // Set-Cookie values are expected joined with a newline ("a=1; Path=/\nTOKEN=t; Path=/"), while
    // other repeated headers are joined with ", " ("one, two"). The lookups use a different case
    // from what the server sent, and an absent header gives nullopt. The transport is used
    // directly with a bare request, so no API headers are involved.
    void repeatedHeadersAreJoinedLikeQt()
    {
        FakeHttpServer server;
        QVERIFY(server.listen());
        server.enqueue(ScriptedReply::json(200, "{}",
            { { "Set-Cookie", "a=1; Path=/" }, { "Set-Cookie", "TOKEN=t; Path=/" }, { "X-Thing", "one" },
                { "X-Thing", "two" } }));
        auto transport = std::make_shared<QtHttpTransport>(std::make_shared<CertificatePin>());
        HttpRequest request;
        request.url = QUrl(server.url() + QStringLiteral("/any"));
        const HttpResponse response = runTask(transport->send(request));
        QCOMPARE(response.status, 200);
        QCOMPARE(response.header("set-cookie"), QByteArray("a=1; Path=/\nTOKEN=t; Path=/"));
        QCOMPARE(response.header("x-thing"), QByteArray("one, two"));
        QCOMPARE(response.header("X-Missing"), std::nullopt);
        QCOMPARE(response.body, QByteArray("{}"));
    }

    // The 302 must surface as an HTTP failure carrying that status. qWait(50) gives a wrongly
    // followed redirect time to reach the second server, whose request count must stay at zero.
    void redirectIsAnAnswerAndNotFollowed()
    {
        FakeHttpServer elsewhere;
        QVERIFY(elsewhere.listen());
        FakeHttpServer server;
        QVERIFY(server.listen());
        server.enqueue(ScriptedReply::json(302, "",
            { { "Location", (elsewhere.url() + QStringLiteral("/proxy/network/integration/v1/sites")).toUtf8() } }));
        auto client = UnifiClient::create(QStringLiteral("key-123"), server.url());

        const auto failure = expectFailure<UnifiException>(client->verify());
        QCOMPARE(failure.message(), QStringLiteral("Request failed (HTTP 302)"));
        QCOMPARE(failure.code(), UnifiErrorCode::http);
        QCOMPARE(failure.statusCode(), 302);
        QTest::qWait(50);
        QCOMPARE(elsewhere.requests().size(), 0);
    }

    // Qt flags 401, 403 and 404 as reply errors although status and body are there: the status decides.
    void statusIsTheAnswer_data()
    {
        // 401 gives a fixed authentication text, and a 403 whose JSON has a "message" field passes
        // that text through as fromController. A 404 with a non-JSON body and a 500 with an empty
        // body both fall back to the generic HTTP text. No row carries a detail.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<UnifiErrorCode>("code");
        QTest::newRow("401") << 401 << QByteArray("{}") << "Authentication failed — check the API key"
                             << UnifiErrorCode::auth;
        QTest::newRow("403 with message")
            << 403 << QByteArray(R"({"message":"Key revoked"})") << "Key revoked" << UnifiErrorCode::fromController;
        QTest::newRow("404") << 404 << QByteArray("not here") << "Request failed (HTTP 404)" << UnifiErrorCode::http;
        QTest::newRow("500 empty") << 500 << QByteArray() << "Request failed (HTTP 500)" << UnifiErrorCode::http;
    }
    void statusIsTheAnswer()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(UnifiErrorCode, code);
        FakeHttpServer server;
        QVERIFY(server.listen());
        server.enqueue(ScriptedReply::json(status, body));
        auto client = UnifiClient::create(QStringLiteral("k"), server.url());
        const auto failure = expectFailure<UnifiException>(client->listSites());
        QCOMPARE(failure.message(), message);
        QCOMPARE(failure.code(), code);
        QCOMPARE(failure.statusCode(), status);
        QCOMPARE(failure.detail(), std::nullopt);
    }

    // Every one of these must fail as unreachable; in particular a body cut off after the headers
    // (Qt: error with status 200 and an empty body) must never read as an empty list.
    void connectionFailures_data()
    {
        // ScriptedReply can go into a data column only because of the metatype declared at the top
        // of the file.
        QTest::addColumn<ScriptedReply>("reply");
        QTest::newRow("reset") << ScriptedReply::fault(Action::reset);
        QTest::newRow("garbage") << ScriptedReply::fault(Action::garbage);
        QTest::newRow("closed mid-body") << ScriptedReply::fault(Action::closeMidBody);
        QTest::newRow("stalled mid-body") << ScriptedReply::fault(Action::stallMidBody);
        QTest::newRow("never answers") << ScriptedReply::fault(Action::hang);
    }
    // An inactivity limit of 400ms makes the stalled and silent rows end quickly, while the 10s
    // connect limit never comes into play on loopback. The message must be the fixed prefix plus
    // the detail, and at least one request must have reached the server.
    void connectionFailures()
    {
        QFETCH(ScriptedReply, reply);
        FakeHttpServer server;
        QVERIFY(server.listen());
        // Qt sends a request once more when the connection dies before an answer: every try meets the fault.
        server.setHandler([reply](const auto&) { return reply; });
        auto client = clientFor(server.url(), 10s, 400ms);
        const auto failure = expectFailure<UnifiException>(client->listSites());
        QCOMPARE(failure.code(), UnifiErrorCode::unreachable);
        QCOMPARE(failure.statusCode(), std::nullopt);
        QVERIFY(failure.detail() && !failure.detail()->isEmpty());
        QCOMPARE(failure.message(), QStringLiteral("Cannot reach controller: ") + *failure.detail());
        QVERIFY(!server.requests().isEmpty());
    }

    // The probe listens only to learn a free loopback port and closes when its scope ends. The
    // client then connects to a port where nothing listens.
    void refusedConnection()
    {
        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        auto client = UnifiClient::create(QStringLiteral("k"), QStringLiteral("http://127.0.0.1:%1").arg(port));
        const auto failure = expectFailure<UnifiException>(client->verify());
        QCOMPARE(failure.message(), QStringLiteral("Cannot reach controller: Connection refused"));
        QCOMPARE(failure.detail(), QStringLiteral("Connection refused"));
        QCOMPARE(failure.code(), UnifiErrorCode::unreachable);
        QCOMPARE(failure.statusCode(), std::nullopt);
    }

    // A TCP server that accepts and never speaks TLS: the request never goes out.
    void connectTimeOut()
    {
        // The https URL makes the client wait for a TLS handshake that the plain TCP server never
        // answers. With connect at 300ms and inactivity at 30s, only the connect limit can end it,
        // and the 5000ms bound leaves room for a slow machine.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        auto client = clientFor(QStringLiteral("https://127.0.0.1:%1").arg(silent.serverPort()), 300ms, 30s);
        QElapsedTimer clock;
        clock.start();
        const auto failure = expectFailure<UnifiException>(client->verify());
        QCOMPARE(failure.code(), UnifiErrorCode::unreachable);
        QCOMPARE(failure.detail(), QStringLiteral("Connection timed out"));
        QVERIFY(clock.elapsed() < 5000);
    }

    // The answer comes 150ms late, well inside the 600ms inactivity limit, so the single site must
    // come through.
    void inactivityGuardSparesSlowButMovingReplies()
    {
        FakeHttpServer server;
        QVERIFY(server.listen());
        server.enqueue(ScriptedReply::json(200, R"([{"id":"s1","name":"Main"}])").after(150ms));
        auto client = clientFor(server.url(), 10s, 600ms);
        QCOMPARE(runTask(client->listSites()).size(), 1);
    }

    // A reply over the cap is cut off as it arrives, whatever the server claims; nothing of it is parsed.
    void oversizedReplyIsCutAtTheCap_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<qint64>("streamedAtMost");
        // Twice the cap leaves room for bytes already in flight in kernel and Qt buffers when the
        // client stops reading.
        QTest::newRow("endless body") << ScriptedReply::fault(Action::endlessBody)
                                      << 2 * QtHttpTransport::maxReplyBytes;
        // This row only announces a Content-Length one byte over the cap and then stalls. Its
        // expected streamed count is 0, so the header alone must end the request.
        ScriptedReply declared;
        declared.action = Action::stallMidBody;
        declared.headers = { { "Content-Length", QByteArray::number(QtHttpTransport::maxReplyBytes + 1) } };
        declared.body = "[[[[";
        QTest::newRow("declared too large") << declared << qint64(0);
    }
    void oversizedReplyIsCutAtTheCap()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(qint64, streamedAtMost);
        FakeHttpServer server;
        QVERIFY(server.listen());
        server.setHandler([reply](const auto&) { return reply; });
        // The default limits (60s overall) are far longer than the test needs, so the size cap,
        // not a timer, has to end each row.
        auto client = clientFor(server.url());
        const auto failure = expectFailure<UnifiException>(client->listSites());
        QCOMPARE(failure.code(), UnifiErrorCode::unreachable);
        QCOMPARE(failure.detail(), QStringLiteral("The reply is too large"));
        // The server could not push much more than the cap: the client stopped taking it.
        QVERIFY2(server.streamedBytes() <= streamedAtMost, qPrintable(QString::number(server.streamedBytes())));
    }

    // Cut off, an endless reply is let go of at once: Qt's network thread closes the connection
    // instead of reading on at full speed, which would hold up the client's closing for seconds.
    void cutOffEndlessReplyClosesTheConnection()
    {
        // A raw socket server, so the test can see from the server side when the client's
        // connection actually closes. The transport is called directly, so the failure is the bare
        // TransportFailure with its own message. spinUntil waits up to 30000ms, and the bytes
        // written are printed if it fails.
        EndlessBodyServer server;
        auto transport = std::make_shared<QtHttpTransport>(std::make_shared<CertificatePin>());
        HttpRequest request;
        request.url = QUrl(server.url());
        const auto failure = expectFailure<TransportFailure>(transport->send(request));
        QCOMPARE(failure.message(), QStringLiteral("The reply is too large"));
        // The client is still there: the connection ends because the reply was dropped.
        QVERIFY2(testsupport::spinUntil([&] { return server.clientClosed(); }, 30000),
            qPrintable(QString::number(server.written())));
    }

    // Bytes that keep coming, too slowly for a useful answer, still end with the overall limit.
    void tricklingReplyEndsWithTheOverallLimit()
    {
        // Inactivity is 300ms and overall 800ms. Because bytes keep arriving, the inactivity guard
        // is not what should end it: the detail must name the overall limit. A nonzero streamed
        // count shows the trickle really started.
        FakeHttpServer server;
        QVERIFY(server.listen());
        server.enqueue(ScriptedReply::fault(Action::trickleBody));
        auto client = clientFor(server.url(), 10s, 300ms, 800ms);
        const auto failure = expectFailure<UnifiException>(client->verify());
        QCOMPARE(failure.code(), UnifiErrorCode::unreachable);
        QCOMPARE(failure.detail(), QStringLiteral("The server took too long to answer"));
        QVERIFY(server.streamedBytes() > 0);
    }

    void requestDeadlinePassesUnchanged()
    {
        FakeHttpServer server;
        QVERIFY(server.listen());
        server.enqueue(ScriptedReply::fault(Action::hang));
        auto client = UnifiClient::create(QStringLiteral("k"), server.url());
        // The 200ms deadline is set on the request itself. It must come back as a TimeoutFailure
        // from send(), not be mapped into an unreachable UnifiException.
        HttpRequest request = client->apiRequest("GET", client->uri(QStringLiteral("/sites")));
        request.timeout = 200ms;
        expectFailure<TimeoutFailure>(client->send(request));
    }

    // Once the request is on the wire only the request's own deadline may end it, not the connect limit.
    void connectLimitEndsWithTheSentRequest_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::newRow("never answers") << ScriptedReply::fault(Action::hang);
        QTest::newRow("stalled mid-body") << ScriptedReply::fault(Action::stallMidBody);
    }
    void connectLimitEndsWithTheSentRequest()
    {
        QFETCH(ScriptedReply, reply);
        FakeHttpServer server;
        QVERIFY(server.listen());
        server.setHandler([reply](const auto&) { return reply; });
        // The connect limit is 200ms and the request deadline 700ms. An elapsed time of at least
        // 700ms shows the shorter connect limit did not end a request that was already sent.
        auto client = clientFor(server.url(), 200ms, 30s);
        HttpRequest request = client->apiRequest("GET", client->uri(QStringLiteral("/sites")));
        request.timeout = 700ms;
        QElapsedTimer clock;
        clock.start();
        expectFailure<TimeoutFailure>(client->send(request));
        QVERIFY2(clock.elapsed() >= 700, qPrintable(QString::number(clock.elapsed())));
    }

    void closingFailsRequestsInFlightPromptly()
    {
        FakeHttpServer server;
        QVERIFY(server.listen());
        server.setHandler([](const auto&) { return ScriptedReply::fault(Action::hang); });
        auto client = UnifiClient::create(QStringLiteral("k"), server.url());
        // Both requests hang at the server. spinUntil waits until both have arrived, so both are
        // truly in flight when close() runs.
        auto sites = client->listSites();
        auto vouchers = client->listVouchers(QStringLiteral("default"));
        QVERIFY(testsupport::spinUntil([&] { return server.requests().size() == 2; }));

        QElapsedTimer clock;
        clock.start();
        // A weak_ptr lets the test check that dropping the last strong reference, after close(),
        // frees the client.
        std::weak_ptr<UnifiClient> watch = client;
        client->close();
        client.reset();
        // Not from inside close(): the closing caller finishes first.
        QVERIFY(!sites.isReady());
        expectFailure<ClientClosed>(std::move(sites), 2000);
        expectFailure<ClientClosed>(std::move(vouchers), 2000);
        QVERIFY(clock.elapsed() < 2000);
        // Gives the failed requests' cleanup a moment to run before checking that the client
        // object is gone.
        QTest::qWait(20);
        QVERIFY(watch.expired());
    }

    void closedClientRefusesNewRequests()
    {
        FakeHttpServer server;
        QVERIFY(server.listen());
        // close() comes before any request, so verify() must fail without touching the network,
        // and the server's request count stays at zero.
        auto client = UnifiClient::create(QStringLiteral("k"), server.url());
        client->close();
        expectFailure<ClientClosed>(client->verify());
        QCOMPARE(server.requests().size(), 0);
    }

    void deleteCarriesTheHeaders()
    {
        FakeHttpServer server;
        QVERIFY(server.listen());
        // The body is not JSON, yet the delete succeeds, so the delete result does not depend on
        // parsing the answer.
        server.enqueue(ScriptedReply::json(200, "not json at all"));
        auto client = UnifiClient::create(QStringLiteral("k"), server.url());
        runTask(client->deleteVoucher(QStringLiteral("default"), QStringLiteral("v-1")));
        const auto& request = server.requests().first();
        QCOMPARE(request.method, QByteArray("DELETE"));
        QCOMPARE(request.target, QByteArray("/proxy/network/integration/v1/sites/default/hotspot/vouchers/v-1"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("X-API-KEY"), QByteArray("k"));
    }
};

// Runs the tests on a QCoreApplication without a GUI, which gives the network code its event loop.
QTEST_GUILESS_MAIN(QtHttpTransportTest)
#include "tst_qt_http_transport.moc"
