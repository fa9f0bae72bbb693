/*
 * Drives McpProtocol::handle with raw JSON-RPC messages and compares the compact JSON it returns,
 * or its absence, byte for byte. A Fixture builds the protocol over a callback that reads the tool
 * list from a shared ToolBench for each message, so a test can swap the tools or make the list
 * throw after construction. The fake tools cover a call held back by a gate, a structured reply, a
 * std::exception, a throw of a non-exception value and an McpInvalidParams refusal. Data-driven
 * rows pair each message with its expected reply and with the number of times the recording tool
 * was entered.
 */
#include "mcp/mcp_protocol.h"
#include "support/gate.h"
#include "support/run_task.h"

#include <QTest>

#include <memory>
#include <stdexcept>

using testsupport::Gate;
using testsupport::runTask;

namespace {

// What the fake tools share with the test: the arguments of every call that ran, and a gate that
// holds the recording tool back.
struct ToolBench {
    // Appended before the tool waits at the gate, so a held call is already counted while its task
    // is still pending.
    QList<Json> recorded;
    Gate gate;
    // Returned by the protocol's list callback each time it runs; tests replace it to change what
    // tools/list and tools/call see.
    QList<McpTool> tools;
    // When set, the list callback throws std::runtime_error("no tools") instead of returning the
    // tools.
    bool listFails = false;
};

// Takes the bench by shared_ptr, so the coroutine frame keeps it alive while suspended at the
// gate.
QCoro::Task<McpToolResult> recordCall(std::shared_ptr<ToolBench> bench, Json arguments)
{
    bench->recorded.append(arguments);
    // Suspends while the test holds the gate closed; once through, the reply is the text
    // "recorded" with no structured content.
    co_await bench->gate.passage();
    co_return McpToolResult { QStringLiteral("recorded"), std::nullopt, false };
}

QCoro::Task<McpToolResult> structuredCall(Json arguments)
{
    // Echoes its arguments as structured content, which exposes what the protocol passed in: null
    // arguments arrive as an empty object, per the "call with null arguments" row.
    co_return McpToolResult { QStringLiteral("done"), Json { { "echo", arguments } }, false };
}

QCoro::Task<McpToolResult> failingCall(Json)
{
    // The exception message ends up in the text of an isError result, not in a JSON-RPC error.
    throw std::runtime_error("boom");
    // The co_return makes this function a coroutine, so the throw is carried by the returned task
    // instead of escaping the call itself.
    co_return McpToolResult {};
}

QCoro::Task<McpToolResult> strangeFailureCall(Json)
{
    // Throws a value that is no exception, so the protocol's path for unknown failures, reported
    // as "unknown error", is reached.
    throw 42;
    co_return McpToolResult {};
}

QCoro::Task<McpToolResult> invalidCall(Json)
{
    // Unlike the other throws, McpInvalidParams becomes a JSON-RPC -32602 error carrying this
    // message.
    throw McpInvalidParams(QStringLiteral("minutes must be a positive integer"));
    co_return McpToolResult {};
}

// Title and description derive from the name, e.g. "fail" gets "fail title" and "fail text"; the
// two flags are passed as opposites, so a read-only tool built here is never destructive.
McpTool tool(QString name, std::function<QCoro::Task<McpToolResult>(Json)> call, bool readOnly = false)
{
    return McpTool { name, name + QStringLiteral(" title"), name + QStringLiteral(" text"),
        Json { { "type", "object" } }, readOnly, !readOnly, std::move(call) };
}

struct Fixture {
    // Shared with the tool lambdas and the list callback, so edits to the bench after construction
    // reach later messages.
    std::shared_ptr<ToolBench> bench = std::make_shared<ToolBench>();
    // handle is called through a pointer to const.
    std::shared_ptr<const McpProtocol> protocol;

    Fixture()
    {
        // A local copy lets the lambdas capture the shared_ptr by value instead of capturing this,
        // so they keep the bench alive independently of the Fixture.
        auto shared = bench;
        bench->tools = {
            tool("record", [shared](Json arguments) { return recordCall(shared, std::move(arguments)); }),
            tool("structured", structuredCall, true),
            tool("fail", failingCall),
            tool("strange", strangeFailureCall),
            tool("invalid", invalidCall),
        };
        // The callback runs per message rather than once here; toolsListGivesEveryToolInOrder and
        // otherMethodsAnswerWhileACallWaits depend on that.
        protocol = std::make_shared<const McpProtocol>("tessevo", "1.2.3", "Use the tools.", [shared] {
            if (shared->listFails)
                throw std::runtime_error("no tools");
            return shared->tools;
        });
    }

    // The compact reply text, or "no reply".
    QByteArray reply(const QByteArray& message) const
    {
        // Messages are parsed here first, so the protocol only ever receives parsed JSON values.
        const std::optional<Json> answer = runTask(protocol->handle(Json::parse(message.toStdString())));
        // An empty optional means handle chose not to answer, as for notifications.
        return answer ? QByteArray::fromStdString(answer->dump()) : QByteArrayLiteral("no reply");
    }
};

// The tail of a tools/call of record with arguments {"a":1}; withCall supplies the opening brace
// and an optional id member.
constexpr char kRecordCall[] = R"("method":"tools/call","params":{"name":"record","arguments":{"a":1}})";

QByteArray withCall(const char* head)
{
    // An empty head yields a message without id, that is a notification; a non-empty head such as
    // "id":1, must end with its own comma.
    return QByteArray("{") + head + kRecordCall + "}";
}

} // namespace

// The slots are defined below the class: moc cannot follow the raw string literals of their tables.
class McpProtocolTest : public QObject {
    Q_OBJECT
private slots:
    void answersEveryMessage_data();
    void answersEveryMessage();
    void toolsListGivesEveryToolInOrder();
    void otherMethodsAnswerWhileACallWaits();
    void failingToolListLeavesHandle_data();
    void failingToolListLeavesHandle();
};

// Each row gives a message, the exact reply, and how many times the record tool was entered; error
// replies carry the request id when it is usable, otherwise null.
void McpProtocolTest::answersEveryMessage_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("recorded");

    // The -32600 reply for messages that are no valid request, echoing whatever id they had, e.g.
    // invalid("3") for a client's response with id 3.
    const auto invalid = [](const char* id) {
        return QByteArray(R"({"jsonrpc":"2.0","id":)") + id
            + R"(,"error":{"code":-32600,"message":"Invalid request"}})";
    };
    const auto error = [](int code, const char* message) {
        return QByteArray(R"({"jsonrpc":"2.0","id":1,"error":{"code":)") + QByteArray::number(code) + R"(,"message":")"
            + message + R"("}})";
    };
    const auto result = [](const char* id, const char* body) {
        return QByteArray(R"({"jsonrpc":"2.0","id":)") + id + R"(,"result":)" + body + "}";
    };

    QTest::newRow("integer id") << QByteArray(R"({"jsonrpc":"2.0","id":7,"method":"ping"})") << result("7", "{}") << 0;
    QTest::newRow("real id") << QByteArray(R"({"id":7.5,"method":"ping"})") << result("7.5", "{}") << 0;
    // 5.0 must come back as 5.0, not 5: the id is returned as the same kind of JSON number it
    // arrived as.
    QTest::newRow("whole real id stays real")
        << QByteArray(R"({"id":5.0,"method":"ping"})") << result("5.0", "{}") << 0;
    QTest::newRow("text id") << QByteArray(R"({"id":"abc","method":"ping"})") << result(R"("abc")", "{}") << 0;
    // A boolean or object id is refused with id null, whereas an array id in a message without
    // method is echoed back (row "array id without method").
    QTest::newRow("boolean id") << QByteArray(R"({"id":true,"method":"ping"})")
                                << QByteArray(R"({"jsonrpc":"2.0","id":null,"error":)"
                                              R"({"code":-32600,"message":"Invalid request id"}})")
                                << 0;
    QTest::newRow("object id with a method")
        << QByteArray(R"({"id":{"a":1},"method":"ping"})")
        << QByteArray(R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid request id"}})") << 0;
    // Without an id the tool is never entered and nothing is answered, so the recorded count stays
    // 0 although the tool exists.
    QTest::newRow("notification runs no call") << withCall("") << QByteArray("no reply") << 0;
    QTest::newRow("null id is a notification") << withCall(R"("id":null,)") << QByteArray("no reply") << 0;
    QTest::newRow("unknown notification")
        << QByteArray(R"({"method":"nope","params":[1]})") << QByteArray("no reply") << 0;
    QTest::newRow("request that runs a call") << withCall(R"("id":1,)")
                                              << result("1",
                                                     R"({"content":[{"type":"text","text":"recorded"}],)"
                                                     R"("isError":false})")
                                              << 1;

    QTest::newRow("array message") << QByteArray("[1]") << invalid("null") << 0;
    QTest::newRow("text message") << QByteArray(R"("ping")") << invalid("null") << 0;
    QTest::newRow("null message") << QByteArray("null") << invalid("null") << 0;
    QTest::newRow("a client's response") << QByteArray(R"({"jsonrpc":"2.0","id":3,"result":{}})") << invalid("3") << 0;
    QTest::newRow("method of a number") << QByteArray(R"({"id":"x","method":5})") << invalid(R"("x")") << 0;
    QTest::newRow("array id without method") << QByteArray(R"({"id":[1,{"b":2}]})") << invalid(R"([1,{"b":2}])") << 0;
    // An object with neither id nor method gets no reply, unlike an object with an id and a
    // result, which gets -32600.
    QTest::newRow("neither id nor method") << QByteArray(R"({"result":{}})") << QByteArray("no reply") << 0;

    // Params of the wrong type are refused before the method is looked up, so an unknown method
    // with array params gives -32602, not -32601.
    QTest::newRow("params before method")
        << QByteArray(R"({"id":1,"method":"nope","params":[1]})") << error(-32602, "params must be an object") << 0;
    QTest::newRow("params of text") << QByteArray(R"({"id":1,"method":"ping","params":"x"})")
                                    << error(-32602, "params must be an object") << 0;
    QTest::newRow("unknown method") << QByteArray(R"({"id":1,"method":"resources/list","params":{}})")
                                    << error(-32601, "Method not found: resources/list") << 0;
    QTest::newRow("method compared exactly")
        << QByteArray(R"({"id":1,"method":"Ping"})") << error(-32601, "Method not found: Ping") << 0;
    // Null params are treated like absent ones.
    QTest::newRow("null params") << QByteArray(R"({"id":1,"method":"ping","params":null})") << result("1", "{}") << 0;

    const QByteArray initializeTail = R"(,"capabilities":{"tools":{"listChanged":false}},)"
                                      R"("serverInfo":{"name":"tessevo","title":"Tessevo","version":"1.2.3"},)"
                                      R"("instructions":"Use the tools."}})";
    // The reply echoes the client's version when the server lists it; any other value, a
    // non-string or no version at all falls back to 2025-11-25.
    const auto initialize = [&](const char* version) {
        return QByteArray(R"({"jsonrpc":"2.0","id":1,"result":{"protocolVersion":")") + version + "\"" + initializeTail;
    };
    QTest::newRow("initialize with a listed version")
        << QByteArray(R"({"id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})")
        << initialize("2025-06-18") << 0;
    QTest::newRow("initialize with the oldest version")
        << QByteArray(R"({"id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05"}})")
        << initialize("2024-11-05") << 0;
    QTest::newRow("initialize with an unknown version")
        << QByteArray(R"({"id":1,"method":"initialize","params":{"protocolVersion":"2024-01-01"}})")
        << initialize("2025-11-25") << 0;
    QTest::newRow("initialize with a number")
        << QByteArray(R"({"id":1,"method":"initialize","params":{"protocolVersion":20250618}})")
        << initialize("2025-11-25") << 0;
    QTest::newRow("initialize without version")
        << QByteArray(R"({"id":1,"method":"initialize"})") << initialize("2025-11-25") << 0;

    // A name that is not a string is treated like a missing one.
    QTest::newRow("call without name") << QByteArray(R"({"id":1,"method":"tools/call","params":{}})")
                                       << error(-32602, "name is required") << 0;
    QTest::newRow("call with a number for a name")
        << QByteArray(R"({"id":1,"method":"tools/call","params":{"name":3}})") << error(-32602, "name is required")
        << 0;
    // An unknown tool is a -32602 error, not an isError result.
    QTest::newRow("call of an unknown tool")
        << QByteArray(R"({"id":1,"method":"tools/call","params":{"name":"revoke_voucher"}})")
        << error(-32602, "Unknown tool: revoke_voucher") << 0;
    QTest::newRow("call with array arguments")
        << QByteArray(R"({"id":1,"method":"tools/call","params":{"name":"record","arguments":[1]}})")
        << error(-32602, "arguments must be an object") << 0;
    QTest::newRow("call with null arguments")
        << QByteArray(R"({"id":1,"method":"tools/call","params":{"name":"structured","arguments":null}})")
        << result("1",
               R"({"content":[{"type":"text","text":"done"}],"structuredContent":{"echo":{}},)"
               R"("isError":false})")
        << 0;
    QTest::newRow("tool refuses its arguments")
        << QByteArray(R"({"id":1,"method":"tools/call","params":{"name":"invalid"}})")
        << error(-32602, "minutes must be a positive integer") << 0;
    // A throwing tool gives a successful JSON-RPC result flagged isError whose text carries only
    // the exception message; the arguments, such as secret, are not echoed.
    QTest::newRow("tool fails") << QByteArray(
        R"({"id":1,"method":"tools/call","params":{"name":"fail","arguments":{"secret":"x"}}})")
                                << result("1",
                                       R"({"content":[{"type":"text","text":"The app could not complete this: boom"}],)"
                                       R"("isError":true})")
                                << 0;
    QTest::newRow("tool fails with no exception")
        << QByteArray(R"({"id":1,"method":"tools/call","params":{"name":"strange"}})")
        << result("1",
               R"({"content":[{"type":"text","text":"The app could not complete this: unknown error"}],)"
               R"("isError":true})")
        << 0;
}

// A fresh Fixture per row, so the record count starts at zero.
void McpProtocolTest::answersEveryMessage()
{
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, reply);
    QFETCH(int, recorded);
    Fixture f;
    QCOMPARE(f.reply(message), reply);
    QCOMPARE(f.bench->recorded.size(), recorded);
}

// tools/list emits the tools in list order with annotations; in both rows idempotentHint is the
// inverse of destructiveHint and openWorldHint is false.
void McpProtocolTest::toolsListGivesEveryToolInOrder()
{
    Fixture f;
    f.bench->tools = {
        McpTool { "list_vouchers", "List vouchers", "Lists them.",
            Json { { "type", "object" }, { "properties", Json::object() } }, true, false, structuredCall },
        McpTool {
            "revoke_voucher", "Revoke", "Revokes one.", Json { { "type", "object" } }, false, true, structuredCall },
    };
    QCOMPARE(f.reply(R"({"id":2,"method":"tools/list"})"),
        QByteArray(R"({"jsonrpc":"2.0","id":2,"result":{"tools":[)"
                   R"({"name":"list_vouchers","title":"List vouchers","description":"Lists them.",)"
                   R"("inputSchema":{"type":"object","properties":{}},)"
                   R"("annotations":{"title":"List vouchers","readOnlyHint":true,"destructiveHint":false,)"
                   R"("idempotentHint":true,"openWorldHint":false}},)"
                   R"({"name":"revoke_voucher","title":"Revoke","description":"Revokes one.",)"
                   R"("inputSchema":{"type":"object"},)"
                   R"("annotations":{"title":"Revoke","readOnlyHint":false,"destructiveHint":true,)"
                   R"("idempotentHint":false,"openWorldHint":false}}]}})"));
    // Clearing the list afterwards gives an empty array, showing the list is read again for the
    // second request.
    f.bench->tools.clear();
    QCOMPARE(
        f.reply(R"({"id":3,"method":"tools/list"})"), QByteArray(R"({"jsonrpc":"2.0","id":3,"result":{"tools":[]}})"));
}

// Starts a call whose tool waits at a closed gate, checks that other requests are answered
// meanwhile, then checks that the held call ends with the tool it started with.
void McpProtocolTest::otherMethodsAnswerWhileACallWaits()
{
    Fixture f;
    f.bench->gate.close();
    // handle is called without runTask so the task stays pending; the record tool has already run
    // up to the gate when handle returns, as the next line checks.
    QCoro::Task<std::optional<Json>> held = f.protocol->handle(Json::parse(withCall(R"("id":"held",)").toStdString()));
    QCOMPARE(f.bench->recorded.size(), 1);
    QVERIFY(!held.isReady());

    QVERIFY(f.reply(R"({"id":1,"method":"initialize"})").contains("serverInfo"));
    QCOMPARE(f.reply(R"({"id":1,"method":"ping"})"), QByteArray(R"({"jsonrpc":"2.0","id":1,"result":{}})"));

    // The list is read anew for every list and every call, also while the first call waits.
    f.bench->tools = { tool("later", structuredCall, true) };
    QVERIFY(f.reply(R"({"id":1,"method":"tools/list"})").contains(R"("name":"later")"));
    QVERIFY(!f.reply(R"({"id":1,"method":"tools/list"})").contains(R"("name":"record")"));
    QVERIFY(f.reply(R"({"id":1,"method":"tools/call","params":{"name":"later"}})").contains(R"("text":"done")"));
    // record is gone from the current list, so a new call to it is refused while the held call to
    // it is still running.
    QVERIFY(f.reply(withCall(R"("id":1,)")).contains("Unknown tool: record"));
    QVERIFY(!held.isReady());

    // The held call still ends with the tool it started with.
    f.bench->gate.open();
    // With the gate open runTask finishes the held task; its reply keeps the string id "held".
    const std::optional<Json> answer = runTask(std::move(held));
    QVERIFY(answer);
    QCOMPARE(QByteArray::fromStdString(answer->dump()),
        QByteArray(R"({"jsonrpc":"2.0","id":"held","result":{"content":[{"type":"text","text":"recorded"}],)"
                   R"("isError":false}})"));
    // Only the held call was recorded: the refused call to record never reached the tool.
    QCOMPARE(f.bench->recorded, (QList<Json> { Json { { "a", 1 } } }));
}

// The two methods that read the tool list.
void McpProtocolTest::failingToolListLeavesHandle_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("list") << QByteArray(R"({"id":1,"method":"tools/list"})");
    QTest::newRow("call") << withCall(R"("id":1,)");
}

// When the list callback throws, handle lets the exception out instead of answering, and no tool
// runs.
void McpProtocolTest::failingToolListLeavesHandle()
{
    QFETCH(QByteArray, message);
    Fixture f;
    f.bench->listFails = true;
    try {
        // The exception from inside the handle task comes out of f.reply, so reaching QFAIL means
        // a reply was produced.
        f.reply(message);
        QFAIL("handle answered although the tool list failed");
    } catch (const std::runtime_error& error) {
        QCOMPARE(QByteArray(error.what()), QByteArray("no tools"));
    }
    QVERIFY(f.bench->recorded.isEmpty());
}

QTEST_GUILESS_MAIN(McpProtocolTest)
#include "tst_mcp_protocol.moc"
