/*
 * Checks refusalFor, which inspects the head of an HTTP request to the MCP endpoint and returns
 * either nothing or a refusal with a status, message and extra headers, and checks
 * constantTimeEquals used for comparing tokens. validHead builds a request that passes every
 * check, and withHeaders replaces all copies of one header with given values, so each data row
 * varies one aspect only. The expected token comes from a callback, which is read only once the
 * token check is reached. The checks run in a fixed order, so a request with several faults gets
 * the status of the first check it fails.
 */
#include "mcp/mcp_request_checks.h"

#include <QTest>

namespace {

// 36 characters; rows derive altered tokens from it by chopping or appending.
const QByteArray kToken = "tok-0123456789abcdefghijklmnopqrstuv";

using Headers = QList<std::pair<QByteArray, QByteArray>>;

McpRequestHead validHead()
{
    // Header names are lower case here and withHeaders matches names exactly, so tests must name
    // headers in the same case.
    return McpRequestHead { "POST", "/mcp",
        { { "host", "127.0.0.1:47615" }, { "authorization", "Bearer " + kToken },
            { "content-type", "application/json" } } };
}

McpRequestHead withHeaders(const QByteArray& name, const QList<QByteArray>& values)
{
    McpRequestHead head = validHead();
    // Removing every copy first means an empty values list tests a missing header and two values
    // test a repeated one.
    head.headers.removeIf([&](const auto& header) { return header.first == name; });
    for (const QByteArray& value : values)
        head.headers.append({ name, value });
    return head;
}

// Returns only the status, or nullopt when the request passes; the token source converts the given
// bytes to a QString on each read.
std::optional<int> statusOf(const McpRequestHead& head, const QByteArray& token = kToken)
{
    const std::optional<McpRefusal> refusal = refusalFor(head, [token] { return QString::fromUtf8(token); });
    return refusal ? std::optional<int>(refusal->status) : std::nullopt;
}

} // namespace

class McpRequestChecksTest : public QObject {
    Q_OBJECT
private slots:
    void paths_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("passes");
        QTest::newRow("exact") << QByteArray("/mcp") << true;
        // The query is ignored and an absolute URL is reduced to its path, while "/mcp/" and
        // "/MCP" show the path must match exactly.
        QTest::newRow("with a query") << QByteArray("/mcp?x=/y") << true;
        QTest::newRow("absolute form") << QByteArray("http://127.0.0.1:47615/mcp") << true;
        QTest::newRow("trailing slash") << QByteArray("/mcp/") << false;
        QTest::newRow("upper case") << QByteArray("/MCP") << false;
        QTest::newRow("asterisk") << QByteArray("*") << false;
        // Percent-encoding is not decoded before matching, so "/%6dcp" is refused.
        QTest::newRow("percent-encoded") << QByteArray("/%6dcp") << false;
        QTest::newRow("absolute form without path") << QByteArray("http://127.0.0.1:47615") << false;
    }
    void paths()
    {
        QFETCH(QByteArray, target);
        QFETCH(bool, passes);
        McpRequestHead head = validHead();
        head.target = target;
        QCOMPARE(statusOf(head), passes ? std::nullopt : std::optional<int>(404));
    }

    void hosts_data()
    {
        QTest::addColumn<QList<QByteArray>>("values");
        QTest::addColumn<bool>("passes");
        using List = QList<QByteArray>;
        QTest::newRow("localhost with port") << List { "localhost:47615" } << true;
        QTest::newRow("address") << List { "127.0.0.1" } << true;
        QTest::newRow("IPv6 with port") << List { "[::1]:1" } << true;
        QTest::newRow("IPv6") << List { "[::1]" } << true;
        QTest::newRow("upper case") << List { "LOCALHOST" } << false;
        // A name that only begins with the loopback address is refused, so the host must match as
        // a whole.
        QTest::newRow("rebound name") << List { "127.0.0.1.evil.com" } << false;
        QTest::newRow("IPv6 without brackets") << List { "::1" } << false;
        QTest::newRow("port that is no number") << List { "localhost:80x" } << false;
        QTest::newRow("empty") << List { "" } << false;
        QTest::newRow("missing") << List {} << false;
        QTest::newRow("repeated") << List { "localhost", "localhost" } << false;
    }
    void hosts()
    {
        QFETCH(QList<QByteArray>, values);
        QFETCH(bool, passes);
        QCOMPARE(statusOf(withHeaders("host", values)), passes ? std::nullopt : std::optional<int>(403));
    }

    void origins_data()
    {
        QTest::addColumn<QList<QByteArray>>("values");
        QTest::addColumn<std::optional<int>>("status");
        using List = QList<QByteArray>;
        // An empty optional means the request passes.
        const std::optional<int> pass;
        const std::optional<int> forbidden(403);
        QTest::newRow("missing") << List {} << pass;
        QTest::newRow("localhost") << List { "http://localhost:3000" } << pass;
        QTest::newRow("upper-case localhost") << List { "http://LOCALHOST:1" } << pass;
        QTest::newRow("IPv6") << List { "http://[::1]:3000" } << pass;
        QTest::newRow("other scheme") << List { "vscode-webview://127.0.0.1" } << pass;
        // The literal origin null is refused.
        QTest::newRow("null") << List { "null" } << forbidden;
        QTest::newRow("no scheme") << List { "localhost" } << forbidden;
        QTest::newRow("user part") << List { "http://localhost@evil.com" } << forbidden;
        QTest::newRow("rebound name") << List { "http://127.0.0.1.evil.com" } << forbidden;
        QTest::newRow("foreign") << List { "https://evil.example" } << forbidden;
        QTest::newRow("port out of range") << List { "http://127.0.0.1:99999" } << forbidden;
        // A repeated Origin gives 500 rather than 403, as repeated Authorization and
        // MCP-Protocol-Version headers do, whereas a repeated Host is 403 and a repeated
        // Content-Type 415.
        QTest::newRow("repeated") << List { "http://localhost", "http://localhost" } << std::optional<int>(500);
    }
    void origins()
    {
        QFETCH(QList<QByteArray>, values);
        QFETCH(std::optional<int>, status);
        QCOMPARE(statusOf(withHeaders("origin", values)), status);
    }

    void authorization_data()
    {
        QTest::addColumn<QList<QByteArray>>("values");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<std::optional<int>>("status");
        using List = QList<QByteArray>;
        const std::optional<int> pass;
        const std::optional<int> refused(401);
        QTest::newRow("exact") << List { "Bearer " + kToken } << kToken << pass;
        // Spaces and tabs around the token are trimmed, but at least one blank must follow the
        // case-sensitive scheme word Bearer.
        QTest::newRow("blanks around the token") << List { "Bearer   " + kToken + "  \t" } << kToken << pass;
        QTest::newRow("lower-case scheme") << List { "bearer " + kToken } << kToken << refused;
        QTest::newRow("no blank") << List { "Bearer" + kToken } << kToken << refused;
        QTest::newRow("last character differs") << List { "Bearer " + kToken.chopped(1) + "w" } << kToken << refused;
        QTest::newRow("longer") << List { "Bearer " + kToken + "x" } << kToken << refused;
        QTest::newRow("shorter") << List { "Bearer " + kToken.chopped(1) } << kToken << refused;
        QTest::newRow("missing") << List {} << kToken << refused;
        // With an empty expected token every request is refused, including one with an empty
        // bearer value.
        QTest::newRow("empty expected token, blank bearer") << List { "Bearer " } << QByteArray() << refused;
        QTest::newRow("empty expected token, blanks") << List { "Bearer    " } << QByteArray() << refused;
        QTest::newRow("empty expected token, any token") << List { "Bearer x" } << QByteArray() << refused;
        QTest::newRow("repeated") << List { "Bearer " + kToken, "Bearer " + kToken } << kToken
                                  << std::optional<int>(500);
    }
    void authorization()
    {
        QFETCH(QList<QByteArray>, values);
        QFETCH(QByteArray, expected);
        QFETCH(std::optional<int>, status);
        QCOMPARE(statusOf(withHeaders("authorization", values), expected), status);
    }

    // Counts reads of the token source: a request refused for its path leaves it unread, and a
    // valid request reads it once.
    void tokenSourceIsReadAtTheTokenCheckOnly()
    {
        int reads = 0;
        McpRequestHead head = validHead();
        head.target = "/other";
        const auto source = [&reads] {
            ++reads;
            return QString::fromUtf8(kToken);
        };
        QVERIFY(refusalFor(head, source));
        QCOMPARE(reads, 0);
        QVERIFY(!refusalFor(validHead(), source));
        QCOMPARE(reads, 1);
    }

    // Lengths must match, so a trailing zero byte counts and a length difference of 256 still
    // makes the values unequal; high bytes compare as raw values.
    void constantTimeEquals_data()
    {
        QTest::addColumn<QByteArray>("presented");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same") << QByteArray("abc") << QByteArray("abc") << true;
        QTest::newRow("both empty") << QByteArray() << QByteArray() << true;
        QTest::newRow("first differs") << QByteArray("xbc") << QByteArray("abc") << false;
        QTest::newRow("last differs") << QByteArray("abd") << QByteArray("abc") << false;
        QTest::newRow("prefix") << QByteArray("ab") << QByteArray("abc") << false;
        QTest::newRow("extension") << QByteArray("abcd") << QByteArray("abc") << false;
        QTest::newRow("extension by zero bytes") << QByteArray("abc\0", 4) << QByteArray("abc") << false;
        QTest::newRow("empty against text") << QByteArray() << QByteArray("abc") << false;
        QTest::newRow("lengths differing by 256") << QByteArray(256, 'a') << QByteArray() << false;
        QTest::newRow("high bytes") << QByteArray("\xff\x80") << QByteArray("\xff\x80") << true;
    }
    void constantTimeEquals()
    {
        QFETCH(QByteArray, presented);
        QFETCH(QByteArray, expected);
        QFETCH(bool, equal);
        // The leading :: reaches the free function instead of this slot of the same name.
        QCOMPARE(::constantTimeEquals(presented, expected), equal);
    }

    void methodAndVersion_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QList<QByteArray>>("versions");
        QTest::addColumn<std::optional<McpRefusal>>("refusal");
        using List = QList<QByteArray>;
        // Refusals are compared whole, status, message and extra headers, e.g. the 405 carries an
        // allow header of POST.
        QTest::newRow("POST") << QByteArray("POST") << List {} << std::optional<McpRefusal>();
        QTest::newRow("GET") << QByteArray("GET") << List {}
                             << std::optional<McpRefusal>(McpRefusal { 405, "Use POST", { { "allow", "POST" } } });
        QTest::newRow("listed version") << QByteArray("POST") << List { "2025-03-26" } << std::optional<McpRefusal>();
        // The MCP-Protocol-Version header is optional, but a present one must be a listed version;
        // the message names the rejected value.
        QTest::newRow("unknown version") << QByteArray("POST") << List { "2025-01-01" }
                                         << std::optional<McpRefusal>(
                                                McpRefusal { 400, "Unsupported MCP-Protocol-Version 2025-01-01", {} });
        QTest::newRow("repeated version") << QByteArray("POST") << List { "2025-03-26", "2025-03-26" }
                                          << std::optional<McpRefusal>(McpRefusal { 500, "Error", {} });
    }
    void methodAndVersion()
    {
        QFETCH(QByteArray, method);
        QFETCH(QList<QByteArray>, versions);
        QFETCH(std::optional<McpRefusal>, refusal);
        McpRequestHead head = withHeaders("mcp-protocol-version", versions);
        head.method = method;
        QCOMPARE(refusalFor(head, [] { return QString::fromUtf8(kToken); }), refusal);
    }

    void mediaTypes_data()
    {
        QTest::addColumn<QList<QByteArray>>("values");
        QTest::addColumn<bool>("passes");
        using List = QList<QByteArray>;
        // The media type is matched without regard to case and with parameters ignored, and the
        // header must appear exactly once; any failure is 415.
        QTest::newRow("with charset") << List { "application/json; charset=utf-8" } << true;
        QTest::newRow("mixed case") << List { "Application/JSON" } << true;
        QTest::newRow("text") << List { "text/plain" } << false;
        QTest::newRow("json suffix") << List { "application/json-seq" } << false;
        QTest::newRow("missing") << List {} << false;
        QTest::newRow("repeated") << List { "application/json", "application/json" } << false;
    }
    void mediaTypes()
    {
        QFETCH(QList<QByteArray>, values);
        QFETCH(bool, passes);
        QCOMPARE(statusOf(withHeaders("content-type", values)), passes ? std::nullopt : std::optional<int>(415));
    }

    void checksRunInOrder()
    {
        // A GET without a token is refused for the token, before its method is looked at.
        McpRequestHead head = withHeaders("authorization", {});
        head.method = "GET";
        QCOMPARE(statusOf(head), std::optional<int>(401));
        // Breaking the path as well moves the status to 404, so the path is checked before the
        // token.
        head.target = "/mcp/";
        QCOMPARE(statusOf(head), std::optional<int>(404));
    }
};

QTEST_GUILESS_MAIN(McpRequestChecksTest)
#include "tst_mcp_request_checks.moc"
