/*
 * Drives McpHttpServer end to end over loopback TCP and checks the exact status, headers and body
 * of each reply. Each test builds a Fixture that starts a server on a free port. The server sits
 * over a fake protocol with one tool that records its arguments and can be held behind a gate. A
 * Bench is shared by that tool, the token supplier and the test, so a test can make tool listing
 * throw, change the token, or hold a call mid-request. Client writes raw bytes and parses replies
 * itself by content-length, so interim 100 replies, pipelined replies and server-side closes can
 * all be observed precisely.
 */
#include "mcp/mcp_http_server.h"
#include "mcp/mcp_protocol.h"
#include "support/gate.h"
#include "support/run_task.h"
#include "support/spin_until.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>
#include <memory>

using testsupport::Gate;
using testsupport::runTask;
using testsupport::spinUntil;

namespace {

// Sent by post() and the other hand-built requests, and also the Bench's starting token, so
// requests match until a test changes Bench::token.
const QByteArray kToken = "tok-0123456789abcdefghijklmnopqrstuvwxyz";

// What the fake tools share with the test.
struct Bench {
    // Arguments of each call that reached the record tool, in arrival order. Refusal tests expect
    // it to stay empty, and hold tests poll its size to know a call has arrived.
    QList<Json> recorded;
    // recordCall awaits this gate, so closing it keeps a tool call, and with it its connection,
    // busy until the test opens it.
    Gate gate;
    // When set, the tool-list callback throws, which the server must turn into a 500 reply.
    bool listFails = false;
    QString token = QString::fromUtf8(kToken);
    // Counts calls to the token supplier, so a test can check the token is fetched per request
    // rather than once.
    int tokenReads = 0;
};

// Appends before awaiting the gate, so a rising recorded.size() tells the test the call is in
// progress even while the gate holds it.
QCoro::Task<McpToolResult> recordCall(std::shared_ptr<Bench> bench, Json arguments)
{
    bench->recorded.append(arguments);
    co_await bench->gate.passage();
    co_return McpToolResult { QStringLiteral("recorded"), std::nullopt, false };
}

// The list callback checks listFails each time it runs, so setting the flag after the server
// starts still takes effect.
std::shared_ptr<const McpProtocol> protocolOver(std::shared_ptr<Bench> bench)
{
    return std::make_shared<const McpProtocol>("tessevo", "1.0.0", "Use the tools.", [bench] {
        if (bench->listFails)
            throw std::runtime_error("no tools");
        // The tool's handler captures the same bench and forwards each call's arguments to
        // recordCall.
        return QList<McpTool> { McpTool { "record", "Record", "Records its call.", Json { { "type", "object" } }, false,
            false, [bench](Json arguments) { return recordCall(bench, std::move(arguments)); } } };
    });
}

// One parsed reply. Headers keep the server's order, spelling and any duplicates, and
// jsonReplyHeaders compares that list exactly.
struct Reply {
    int status = 0;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // Returns the first header whose name matches byte for byte, or an empty array when none does;
    // use has() to tell absent from empty.
    QByteArray header(const QByteArray& name) const
    {
        for (const auto& [key, value] : headers) {
            if (key == name)
                return value;
        }
        return {};
    }
    bool has(const QByteArray& name) const
    {
        for (const auto& header : headers) {
            if (header.first == name)
                return true;
        }
        return false;
    }
};

// A client whose every byte is under the test's control; it reads replies framed by content-length.
class Client {
public:
    // Waits up to five seconds for the connection. The readyRead hook keeps appending to buffer
    // while tests spin the event loop, so a reply can be waiting there before next() is called.
    explicit Client(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.waitForConnected(5000);
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { buffer += socket.readAll(); });
    }

    void send(const QByteArray& bytes) { socket.write(bytes); }

    // Spins the event loop until take() yields a complete reply or limitMs passes. It returns
    // nullopt on timeout, which tests use with short limits to show no reply has been sent yet.
    std::optional<Reply> next(int limitMs = 5000)
    {
        std::optional<Reply> reply;
        spinUntil(
            [&] {
                if (!reply)
                    reply = take();
                return reply.has_value();
            },
            limitMs);
        return reply;
    }
    // True once the socket is unconnected within limitMs, meaning the server has closed the
    // connection.
    bool closed(int limitMs = 5000)
    {
        return spinUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, limitMs);
    }

    // Public so tests can abort the socket, shrink its buffers, detach readyRead or inspect raw
    // bytes.
    QTcpSocket socket;
    QByteArray buffer;

private:
    // Parses one reply from the front of buffer. Until both the blank line and the full body have
    // arrived it returns nullopt and leaves buffer as it was, so the next poll can retry.
    std::optional<Reply> take()
    {
        buffer += socket.readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return std::nullopt;
        Reply reply;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        // The status is the second space-separated field of the status line. For example,
        // "HTTP/1.1 100 Continue" gives 100, and with no content-length that interim reply is
        // consumed with an empty body.
        reply.status = lines.front().split(' ').value(1).toInt();
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Splitting on '\n' leaves a trailing '\r' on each line, and trimmed() removes it.
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            reply.headers.append({ line.left(colon), line.mid(colon + 1).trimmed() });
            // Only the lower-case name is recognised, so this parser relies on the server writing
            // its header names in lower case.
            if (line.left(colon) == "content-length")
                length = line.mid(colon + 1).trimmed().toLongLong();
        }
        // For example, if the blank line starts at offset 100 and content-length is 34, the reply
        // needs 100 + 4 + 34 = 138 bytes buffered.
        if (buffer.size() < end + 4 + length)
            return std::nullopt;
        reply.body = buffer.mid(end + 4, length);
        // Removing exactly the consumed bytes leaves any pipelined reply that follows at the front
        // for the next call.
        buffer.remove(0, end + 4 + length);
        return reply;
    }
};

// Builds a well-formed, authorised POST to /mcp. extraHeaders goes before Content-Length, and each
// of its headers must end in CRLF.
QByteArray post(const QByteArray& body, const QByteArray& extraHeaders = {})
{
    return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:47615\r\nAuthorization: Bearer " + kToken
        + "\r\nContent-Type: application/json\r\n" + extraHeaders + "Content-Length: " + QByteArray::number(body.size())
        + "\r\n\r\n" + body;
}

// Replies are compared byte for byte, so kPong fixes the server's exact serialisation, including
// key order.
const QByteArray kPing = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
const QByteArray kPong = R"({"jsonrpc":"2.0","id":1,"result":{}})";
// A call to the record tool with no arguments, used to put a call behind the gate.
const QByteArray kRecord = R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"record"}})";
// The expected reply to any body that fails to parse: status 400 with a null id, as checked in
// parseErrors.
const QByteArray kParseError = R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})";

struct Fixture {
    std::shared_ptr<Bench> bench = std::make_shared<Bench>();
    std::unique_ptr<McpHttpServer> server;
    quint16 port = 0;

    explicit Fixture(McpHttpLimits limits = {})
    {
        // The token lambda holds its own share of the bench, so it reads Bench::token fresh on
        // each call.
        auto shared = bench;
        server = std::make_unique<McpHttpServer>(
            protocolOver(bench),
            [shared] {
                ++shared->tokenReads;
                return shared->token;
            },
            limits);
        // Port 0 lets the system choose a free port; runTask waits for start() and returns the
        // port actually bound.
        port = runTask(server->start(0));
    }

    // Uses a fresh connection for one request and closes it when the Client goes out of scope.
    std::optional<Reply> exchange(const QByteArray& request)
    {
        Client client(port);
        client.send(request);
        return client.next();
    }
};

// Sets all four timeouts to 200 ms, so limits() can expect each close well within its three-second
// waits.
McpHttpLimits shortLimits()
{
    McpHttpLimits limits;
    limits.headTimeout = std::chrono::milliseconds(200);
    limits.bodyTimeout = std::chrono::milliseconds(200);
    limits.idleTimeout = std::chrono::milliseconds(200);
    limits.writeTimeout = std::chrono::milliseconds(200);
    return limits;
}

} // namespace

// The slots are defined below the class: moc cannot follow the raw string literals of their bodies.
class McpHttpServerTest : public QObject {
    Q_OBJECT
private slots:
    void refusals_data();
    void refusals();
    void bodyLimit();
    void oversizedBodyIsCutOff();
    void parseErrors_data();
    void parseErrors();
    void deepIdIsStillEchoed();
    void repliesWithoutContent_data();
    void repliesWithoutContent();
    void jsonReplyHeaders();
    void protocolFailureGives500();
    void keepAliveAndPipelining();
    void pipelinedRequestWaitsForTheHeldOne();
    void otherConnectionsCarryOn();
    void expectContinue();
    void framingErrors_data();
    void framingErrors();
    void limits();
    void connectionCap();
    void startAndStop();
    void tokenIsReadPerRequest();
};

void McpHttpServerTest::refusals_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("text");
    const QByteArray auth = "Authorization: Bearer " + kToken + "\r\n";
    const QByteArray json = "Content-Type: application/json\r\n";
    const QByteArray host = "Host: localhost:47615\r\n";
    // Every row carries the kRecord body with a correct Content-Length. If any refused request
    // reached the tool, recorded would no longer be empty.
    const auto request = [](const QByteArray& line, const QByteArray& headers) {
        return line + "\r\n" + headers + "Content-Length: " + QByteArray::number(kRecord.size()) + "\r\n\r\n" + kRecord;
    };
    QTest::newRow("trailing slash") << request("POST /mcp/ HTTP/1.1", host + auth + json) << 404
                                    << QByteArray("Not found");
    QTest::newRow("upper case") << request("POST /MCP HTTP/1.1", host + auth + json) << 404 << QByteArray("Not found");
    QTest::newRow("foreign host") << request("POST /mcp HTTP/1.1", "Host: evil.example\r\n" + auth + json) << 403
                                  << QByteArray("Forbidden host");
    QTest::newRow("missing host") << request("POST /mcp HTTP/1.1", auth + json) << 403 << QByteArray("Forbidden host");
    QTest::newRow("null origin") << request("POST /mcp HTTP/1.1", host + "Origin: null\r\n" + auth + json) << 403
                                 << QByteArray("Forbidden origin");
    QTest::newRow("foreign origin") << request(
        "POST /mcp HTTP/1.1", host + "Origin: https://evil.example\r\n" + auth + json)
                                    << 403 << QByteArray("Forbidden origin");
    // This token differs from the real one only in its last character, yet it still gets a 401.
    QTest::newRow("wrong token") << request(
        "POST /mcp HTTP/1.1", host + "Authorization: Bearer " + kToken.chopped(1) + "x\r\n" + json)
                                 << 401 << QByteArray("Missing or wrong token");
    QTest::newRow("missing token") << request("POST /mcp HTTP/1.1", host + json) << 401
                                   << QByteArray("Missing or wrong token");
    // The scheme is matched case-sensitively here: "bearer" in lower case is refused.
    QTest::newRow("lower-case bearer") << request(
        "POST /mcp HTTP/1.1", host + "Authorization: bearer " + kToken + "\r\n" + json)
                                       << 401 << QByteArray("Missing or wrong token");
    QTest::newRow("GET") << request("GET /mcp HTTP/1.1", host + auth + json) << 405 << QByteArray("Use POST");
    QTest::newRow("unknown version") << request(
        "POST /mcp HTTP/1.1", host + auth + "MCP-Protocol-Version: 2025-01-01\r\n" + json)
                                     << 400 << QByteArray("Unsupported MCP-Protocol-Version 2025-01-01");
    QTest::newRow("text") << request("POST /mcp HTTP/1.1", host + auth + "Content-Type: text/plain\r\n") << 415
                          << QByteArray("Expected application/json");
    QTest::newRow("no content type") << request("POST /mcp HTTP/1.1", host + auth) << 415
                                     << QByteArray("Expected application/json");
    // A duplicated Authorization header gets a plain 500 "Error" rather than a 401.
    QTest::newRow("two authorizations") << request("POST /mcp HTTP/1.1", host + auth + auth + json) << 500
                                        << QByteArray("Error");
    // One byte over the 1048576-byte body that bodyLimit shows is accepted.
    QTest::newRow("too large by length") << post(QByteArray(1048577, ' ')) << 413 << QByteArray("Too large");
    QByteArray chunked
        = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\n" + auth + json + "Transfer-Encoding: chunked\r\n\r\n";
    // 16 chunks of 0x10000 = 65536 bytes make 1048576 bytes. The one-byte chunk after them brings
    // the total to 1048577, one over the limit.
    for (int i = 0; i < 16; ++i)
        chunked += "10000\r\n" + QByteArray(65536, ' ') + "\r\n";
    chunked += "1\r\n \r\n0\r\n\r\n";
    QTest::newRow("too large by chunks") << chunked << 413 << QByteArray("Too large");
}

// Each refusal must be plain text, carry no cache-control, and include an Allow header only for
// the 405.
void McpHttpServerTest::refusals()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QFETCH(QByteArray, text);
    Fixture f;
    Client client(f.port);
    client.send(request);
    const std::optional<Reply> reply = client.next();
    QVERIFY(reply);
    QCOMPARE(reply->status, status);
    QCOMPARE(reply->body, text);
    QCOMPARE(reply->header("content-type"), QByteArray("text/plain; charset=utf-8"));
    QVERIFY(!reply->has("cache-control"));
    QCOMPARE(reply->has("allow"), status == 405);
    if (status == 405)
        QCOMPARE(reply->header("allow"), QByteArray("POST"));
    // Checked before the follow-up ping, which could not record anything anyway.
    QVERIFY(f.bench->recorded.isEmpty());
    // The rest of the request was read and dropped: the connection is still in step.
    client.send(post(kPing));
    const std::optional<Reply> next = client.next();
    QVERIFY(next);
    QCOMPARE(next->body, kPong);
}

void McpHttpServerTest::bodyLimit()
{
    Fixture f;
    // The padding sits inside params, so the body is still a valid ping and must get a normal
    // pong.
    const QByteArray head = R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{"pad":")";
    const QByteArray tail = R"("}})";
    // Pad length is 1048576 minus the fixed head and tail, so the whole body is exactly the
    // largest size accepted.
    const QByteArray body = head + QByteArray(1048576 - head.size() - tail.size(), 'x') + tail;
    QCOMPARE(body.size(), 1048576);
    const std::optional<Reply> reply = f.exchange(post(body));
    QVERIFY(reply);
    QCOMPARE(reply->status, 200);
    QCOMPARE(reply->body, kPong);
}

void McpHttpServerTest::oversizedBodyIsCutOff()
{
    Fixture f;
    Client client(f.port);
    // Announces a body of 20000000 bytes, far over the limit, and then streams it in 64 KiB
    // pieces.
    client.send("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + kToken
        + "\r\nContent-Type: application/json\r\nContent-Length: 20000000\r\n\r\n");
    const QByteArray piece(65536, ' ');
    std::optional<Reply> reply;
    qint64 sent = 0;
    // Sends while the server reads, as a real client would, and stops once the reply is there.
    while (sent < 20000000 && !reply && client.socket.state() == QAbstractSocket::ConnectedState) {
        // Keeps at most four pieces queued locally, so sent stays close to what the server could
        // actually have read.
        if (client.socket.bytesToWrite() < 4 * piece.size()) {
            client.send(piece);
            sent += piece.size();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Tries to parse only once a head terminator has arrived, to avoid a full five-second wait
        // on every loop turn.
        if (client.buffer.contains("\r\n\r\n"))
            reply = client.next(1000);
    }
    if (!reply)
        reply = client.next();
    QVERIFY(reply);
    QCOMPARE(reply->status, 413);
    QCOMPARE(reply->body, QByteArray("Too large"));
    QCOMPARE(reply->header("connection"), QByteArray("close"));
    // Shows the server answered and closed before the whole announced body was sent.
    QVERIFY(sent < 20000000);
    QVERIFY(client.closed());
}

void McpHttpServerTest::parseErrors_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("empty") << QByteArray();
    // Each of these bodies must get status 400 with the null-id parse-error reply.
    QTest::newRow("invalid UTF-8") << QByteArray("{\"id\":1,\"method\":\"p\xffng\"}");
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF") + kPing;
    QTest::newRow("number out of range") << QByteArray("1e400");
    // 600 nesting levels is rejected as a parse error, while the 500 levels in deepIdIsStillEchoed
    // still parse.
    QTest::newRow("600 levels") << QByteArray(600, '[') + QByteArray(600, ']');
}

void McpHttpServerTest::parseErrors()
{
    QFETCH(QByteArray, body);
    Fixture f;
    const std::optional<Reply> reply = f.exchange(post(body));
    QVERIFY(reply);
    QCOMPARE(reply->status, 400);
    QCOMPARE(reply->body, kParseError);
    QCOMPARE(reply->header("content-type"), QByteArray("application/json; charset=utf-8"));
}

void McpHttpServerTest::deepIdIsStillEchoed()
{
    Fixture f;
    // An id nested 500 levels deep still parses. With no method, the body is an invalid request,
    // answered with status 200 and the id echoed back unchanged.
    const QByteArray id = QByteArray(500, '[') + QByteArray(500, ']');
    const std::optional<Reply> reply = f.exchange(post(R"({"id":)" + id + "}"));
    QVERIFY(reply);
    QCOMPARE(reply->status, 200);
    QCOMPARE(
        reply->body, R"({"jsonrpc":"2.0","id":)" + id + R"(,"error":{"code":-32600,"message":"Invalid request"}})");
}

void McpHttpServerTest::repliesWithoutContent_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    // Notifications and an empty batch get 202 with no body. A batch containing one request
    // returns an array holding only that request's reply.
    QTest::newRow("notification") << QByteArray(R"({"method":"notifications/initialized"})") << 202 << QByteArray();
    QTest::newRow("empty batch") << QByteArray("[]") << 202 << QByteArray();
    // tools/call without an id is a notification, and the check of recorded below shows the tool
    // never ran.
    QTest::newRow("batch of notifications")
        << QByteArray(R"([{"method":"a"},{"method":"tools/call","params":{"name":"record"}}])") << 202 << QByteArray();
    QTest::newRow("request and notification")
        << QByteArray(R"([{"method":"a"},)" + kPing + "]") << 200 << QByteArray("[" + kPong + "]");
}

void McpHttpServerTest::repliesWithoutContent()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    Fixture f;
    const std::optional<Reply> answer = f.exchange(post(body));
    QVERIFY(answer);
    QCOMPARE(answer->status, status);
    QCOMPARE(answer->body, reply);
    // A 202 must say content-length 0 explicitly and carry no content-type.
    if (status == 202) {
        QCOMPARE(answer->header("content-length"), QByteArray("0"));
        QVERIFY(!answer->has("content-type"));
    }
    QVERIFY(f.bench->recorded.isEmpty());
}

void McpHttpServerTest::jsonReplyHeaders()
{
    Fixture f;
    const std::optional<Reply> reply = f.exchange(post(kPing));
    QVERIFY(reply);
    // Compares the whole header list in order, so any added header, including a connection header
    // on a kept-alive reply, fails this test.
    QCOMPARE(reply->headers,
        (QList<std::pair<QByteArray, QByteArray>> { { "content-type", "application/json; charset=utf-8" },
            { "cache-control", "no-store" }, { "content-length", QByteArray::number(kPong.size()) } }));
}

void McpHttpServerTest::protocolFailureGives500()
{
    Fixture f;
    // Tool listing now throws. The reply must be a 500 "Error", and the ping after it shows the
    // connection remains usable.
    f.bench->listFails = true;
    Client client(f.port);
    client.send(post(R"({"id":1,"method":"tools/list"})"));
    const std::optional<Reply> reply = client.next();
    QVERIFY(reply);
    QCOMPARE(reply->status, 500);
    QCOMPARE(reply->body, QByteArray("Error"));
    client.send(post(kPing));
    const std::optional<Reply> next = client.next();
    QVERIFY(next);
    QCOMPARE(next->body, kPong);
}

void McpHttpServerTest::keepAliveAndPipelining()
{
    Fixture f;
    Client client(f.port);
    // A hundred sequential requests on one connection, then two requests in a single write. Their
    // replies must come back in order, and the connection must stay open.
    for (int i = 0; i < 100; ++i) {
        client.send(post(kPing));
        const std::optional<Reply> reply = client.next();
        QVERIFY(reply);
        QCOMPARE(reply->body, kPong);
    }
    client.send(post(R"({"id":"a","method":"ping"})") + post(R"({"id":"b","method":"ping"})"));
    const std::optional<Reply> first = client.next();
    const std::optional<Reply> second = client.next();
    QVERIFY(first && second);
    QVERIFY(first->body.contains(R"("id":"a")"));
    QVERIFY(second->body.contains(R"("id":"b")"));
    QCOMPARE(client.socket.state(), QAbstractSocket::ConnectedState);
}

void McpHttpServerTest::pipelinedRequestWaitsForTheHeldOne()
{
    Fixture f;
    // While the held call waits at the gate, the pipelined ping must get no reply within 300 ms.
    // After the gate opens, both replies arrive in request order.
    f.bench->gate.close();
    Client client(f.port);
    client.send(post(kRecord));
    QVERIFY(spinUntil([&] { return f.bench->recorded.size() == 1; }));
    client.send(post(kPing));
    QVERIFY(!client.next(300));
    f.bench->gate.open();
    const std::optional<Reply> first = client.next();
    const std::optional<Reply> second = client.next();
    QVERIFY(first && second);
    QVERIFY(first->body.contains("recorded"));
    QCOMPARE(second->body, kPong);
}

void McpHttpServerTest::otherConnectionsCarryOn()
{
    Fixture f;
    f.bench->gate.close();
    Client held(f.port);
    held.send(post(kRecord));
    QVERIFY(spinUntil([&] { return f.bench->recorded.size() == 1; }));
    // A ping on a separate connection is answered even while the held call blocks its own
    // connection.
    const std::optional<Reply> ping = f.exchange(post(kPing));
    QVERIFY(ping);
    QCOMPARE(ping->body, kPong);
    f.bench->gate.open();
    QVERIFY(held.next());
}

void McpHttpServerTest::expectContinue()
{
    Fixture f;
    const QByteArray body = kPing;
    // Authorization is left out of head so each block can append its own. The body is sent only
    // after the interim reply.
    const QByteArray head = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                            "Expect: 100-continue\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n";
    {
        Client client(f.port);
        client.send(head + "Authorization: Bearer " + kToken + "\r\n\r\n");
        // With the right token, the server sends an interim 100 before reading the body, and the
        // final reply follows it.
        const std::optional<Reply> interim = client.next();
        QVERIFY(interim);
        QCOMPARE(interim->status, 100);
        client.send(body);
        const std::optional<Reply> reply = client.next();
        QVERIFY(reply);
        QCOMPARE(reply->body, kPong);
    }
    {
        Client client(f.port);
        // With a wrong token, the 401 comes straight away with a close, and no 100 is ever sent,
        // so the body is never asked for.
        client.send(head + "Authorization: Bearer wrong\r\n\r\n");
        const std::optional<Reply> reply = client.next();
        QVERIFY(reply);
        QCOMPARE(reply->status, 401);
        QCOMPARE(reply->header("connection"), QByteArray("close"));
        QVERIFY(client.closed());
        QVERIFY(!client.buffer.contains("100 Continue"));
    }
}

void McpHttpServerTest::framingErrors_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("text");
    const QByteArray head = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + kToken
        + "\r\nContent-Type: application/json\r\n";
    // Each framing error ends with an error reply and the server closing the connection, as
    // framingErrors checks.
    QTest::newRow("two lengths") << head + "Content-Length: 2\r\nContent-Length: 2\r\n\r\n{}" << 400
                                 << QByteArray("Bad request");
    QTest::newRow("length and chunks") << head
            + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n"
                                       << 400 << QByteArray("Bad request");
    // A blank between a header name and its colon is rejected as a bad request.
    QTest::newRow("blank in a header name")
        << head + "Host : a\r\nContent-Length: 2\r\n\r\n{}" << 400 << QByteArray("Bad request");
    QTest::newRow("bad chunk") << head + "Transfer-Encoding: chunked\r\n\r\nzz\r\n" << 400 << QByteArray("Bad request");
    // A single header value of 100 KiB makes the head too large, which gets a 431.
    QTest::newRow("huge head") << head + "X-Pad: " + QByteArray(100 * 1024, 'a') + "\r\n\r\n"
                               << 431 << QByteArray("Request header fields too large");
    // Only plain chunked framing is read; any other coding would reach the protocol undecoded.
    QTest::newRow("gzip then chunked") << head + "Transfer-Encoding: gzip, chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n"
                                       << 501 << QByteArray("Not implemented");
    QTest::newRow("gzip alone") << head + "Transfer-Encoding: gzip\r\n\r\n{}" << 501 << QByteArray("Not implemented");
    // Even chunked framing is refused with 501 when Transfer-Encoding appears twice.
    QTest::newRow("chunked twice") << head + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"
                                   << 501 << QByteArray("Not implemented");
}

void McpHttpServerTest::framingErrors()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QFETCH(QByteArray, text);
    Fixture f;
    Client client(f.port);
    client.send(request);
    const std::optional<Reply> reply = client.next();
    QVERIFY(reply);
    QCOMPARE(reply->status, status);
    QCOMPARE(reply->body, text);
    QCOMPARE(reply->header("connection"), QByteArray("close"));
    QVERIFY(client.closed());
}

void McpHttpServerTest::limits()
{
    {
        // A connection that never sends has the head limit from its accept, not the idle limit.
        McpHttpLimits limits = shortLimits();
        // The idle limit is raised to a minute, so a close within three seconds can only come from
        // the head timeout.
        limits.idleTimeout = std::chrono::milliseconds(60000);
        Fixture f(limits);
        Client silent(f.port);
        QVERIFY(silent.closed(3000));
        QVERIFY(silent.buffer.isEmpty());
    }
    Fixture f(shortLimits());
    {
        Client halfHead(f.port);
        // Half a head ends in a close with no reply bytes at all.
        halfHead.send("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        QVERIFY(halfHead.closed(3000));
        QVERIFY(halfHead.buffer.isEmpty());
    }
    {
        Client idle(f.port);
        // After one complete exchange, the idle timeout closes the connection.
        idle.send(post(kPing));
        QVERIFY(idle.next());
        QVERIFY(idle.closed(3000));
    }
    {
        Client halfBody(f.port);
        // A body five bytes short of its Content-Length runs into the body timeout and is closed
        // without a reply.
        halfBody.send(post(kPing).chopped(5));
        QVERIFY(halfBody.closed(3000));
        QVERIFY(halfBody.buffer.isEmpty());
    }
    {
        // A client that sends requests and never reads: the replies pile up until the server gives up.
        Client deaf(f.port);
        // Small read and receive buffers, plus detaching readyRead, mean this client takes in
        // almost nothing, so the server's writes back up.
        deaf.socket.setReadBufferSize(1024);
        deaf.socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        QObject::disconnect(&deaf.socket, &QTcpSocket::readyRead, nullptr, nullptr);
        // "Invalid request" echoes the id, so each of these replies is as large as its request.
        const QByteArray echo = post(R"({"id":")" + QByteArray(900000, 'x') + R"("})");
        // 20 requests of about 900000 bytes each draw about 18 MB of replies. The write timeout
        // has to drop the connection, which the connection count reaching zero shows.
        for (int i = 0; i < 20; ++i)
            deaf.send(echo);
        QVERIFY(spinUntil([&] { return f.server->connectionCount() == 0; }, 5000));
    }
}

void McpHttpServerTest::connectionCap()
{
    {
        // Any local process can open connections without the token: silent ones never lock a
        // client out.
        Fixture f;
        std::vector<std::unique_ptr<Client>> silent;
        // Fills the cap with connections that never send. A new client is still served, one silent
        // connection is closed to make room, and the count stays at the cap.
        for (int i = 0; i < McpHttpLimits().maxConnections; ++i)
            silent.push_back(std::make_unique<Client>(f.port));
        QVERIFY(spinUntil([&] { return f.server->connectionCount() == McpHttpLimits().maxConnections; }));
        Client client(f.port);
        client.send(post(kPing));
        const std::optional<Reply> reply = client.next();
        QVERIFY(reply);
        QCOMPARE(reply->body, kPong);
        QVERIFY(spinUntil([&] {
            return std::any_of(silent.begin(), silent.end(), [](const std::unique_ptr<Client>& each) {
                return each->socket.state() == QAbstractSocket::UnconnectedState;
            });
        }));
        QCOMPARE(f.server->connectionCount(), McpHttpLimits().maxConnections);
    }
    McpHttpLimits limits;
    limits.maxConnections = 3;
    {
        // The connection idle for longest makes room.
        Fixture f(limits);
        std::vector<std::unique_ptr<Client>> clients;
        for (int i = 0; i < 3; ++i) {
            clients.push_back(std::make_unique<Client>(f.port));
            clients.back()->send(post(kPing));
            QVERIFY(clients.back()->next());
        }
        // Using the first client again makes clients[1] the longest idle, so the fourth connection
        // evicts it and leaves the other two open.
        clients.front()->send(post(kPing));
        QVERIFY(clients.front()->next());
        Client fourth(f.port);
        fourth.send(post(kPing));
        QVERIFY(fourth.next());
        QVERIFY(clients[1]->closed());
        QCOMPARE(clients.front()->socket.state(), QAbstractSocket::ConnectedState);
        QCOMPARE(clients[2]->socket.state(), QAbstractSocket::ConnectedState);
    }
    {
        // With a request in progress on every connection, a new one waits for a free place.
        Fixture f(limits);
        // With all three connections held busy at the gate, the fourth gets no reply within 300 ms
        // and the count stays at three.
        f.bench->gate.close();
        std::vector<std::unique_ptr<Client>> clients;
        for (int i = 0; i < 3; ++i) {
            clients.push_back(std::make_unique<Client>(f.port));
            clients.back()->send(post(kRecord));
        }
        QVERIFY(spinUntil([&] { return f.bench->recorded.size() == 3; }));
        Client fourth(f.port);
        fourth.send(post(kPing));
        QVERIFY(!fourth.next(300));
        QCOMPARE(f.server->connectionCount(), 3);
        // Aborting one busy client frees a place, and the waiting fourth is then served.
        clients.front()->socket.abort();
        const std::optional<Reply> reply = fourth.next();
        QVERIFY(reply);
        QCOMPARE(reply->body, kPong);
        f.bench->gate.open();
        // The remaining held calls still complete and reply after the gate opens.
        QVERIFY(clients[1]->next());
    }
}

void McpHttpServerTest::startAndStop()
{
    Fixture f;
    // Calling start again on a running server returns the port it already has.
    QCOMPARE(runTask(f.server->start(0)), f.port);

    // A second server asked for a port already bound must throw McpBindError carrying
    // AddressInUseError and this message.
    McpHttpServer second(protocolOver(f.bench), [] { return QString::fromUtf8(kToken); });
    try {
        runTask(second.start(f.port));
        QFAIL("a taken port was bound");
    } catch (const McpBindError& error) {
        QCOMPARE(error.error(), QAbstractSocket::AddressInUseError);
        QCOMPARE(error.message(), QString("The bound address is already in use"));
    }

    f.bench->gate.close();
    Client held(f.port);
    held.send(post(kRecord));
    QVERIFY(spinUntil([&] { return f.bench->recorded.size() == 1; }));
    // stop closes the connection even though its call is still held at the gate.
    runTask(f.server->stop());
    QVERIFY(held.closed());
    // The held call ends after the stop: it writes nothing and nothing breaks.
    f.bench->gate.open();
    QTest::qWait(50);
    QVERIFY(held.buffer.isEmpty());
    // After stop, the port refuses new connections, and a second stop is accepted without error.
    QTcpSocket refused;
    refused.connectToHost(QHostAddress::LocalHost, f.port);
    QVERIFY(!refused.waitForConnected(1000));
    runTask(f.server->stop());
}

void McpHttpServerTest::tokenIsReadPerRequest()
{
    Fixture f;
    Client client(f.port);
    client.send(post(kPing));
    QCOMPARE(client.next()->status, 200);
    // Changing the supplier's token makes the old token get a 401 on the same connection. The
    // request rewritten with the new token then succeeds, and the three requests mean three token
    // reads.
    f.bench->token = QStringLiteral("new-token-0123456789abcdefghijklmnopqrs");
    client.send(post(kPing));
    QCOMPARE(client.next()->status, 401);
    client.send(post(kPing).replace(kToken, f.bench->token.toUtf8()));
    QCOMPARE(client.next()->status, 200);
    QCOMPARE(f.bench->tokenReads, 3);
}

// Runs the test class without a GUI application. The moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(McpHttpServerTest)
#include "tst_mcp_http_server.moc"
