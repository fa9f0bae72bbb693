/*
 * Turns one JSON-RPC message into its reply for the MCP methods initialize, ping, tools/list and
 * tools/call. handle() checks the envelope, returns nothing for a notification, and dispatches by
 * method name. tools/call goes through call(), which looks the tool up by name in a fresh list
 * from the tools function and awaits it. Bad parameters surface as McpInvalidParams and become a
 * -32602 error, while any other tool failure becomes an ordinary result with isError set. The
 * tools function is called anew each time, so the served tools can change between requests.
 */
#include "mcp/mcp_protocol.h"

#include "mcp/failure_text.h"
#include <algorithm>
#include <utility>

namespace {

Json resultReply(const Json& id, Json result)
{
    Json reply = Json::object();
    reply["jsonrpc"] = "2.0";
    reply["id"] = id;
    reply["result"] = std::move(result);
    return reply;
}

Json errorReply(const Json& id, int code, const QString& message)
{
    Json error = Json::object();
    error["code"] = code;
    error["message"] = json::toStd(message);
    Json reply = Json::object();
    reply["jsonrpc"] = "2.0";
    reply["id"] = id;
    reply["error"] = std::move(error);
    return reply;
}

// Absent and null count as an empty object; anything else that is no object is refused.
std::optional<Json> objectOrEmpty(const Json& container, std::string_view key)
{
    const Json* value = json::present(container, key);
    if (!value)
        return Json::object();
    if (!value->is_object())
        return std::nullopt;
    return *value;
}

} // namespace

Json McpToolResult::toJson() const
{
    Json content = Json::object();
    content["type"] = "text";
    content["text"] = json::toStd(text);
    Json result = Json::object();
    // The text is the only content item, wrapped in a one-element array.
    result["content"] = Json::array({ std::move(content) });
    if (structuredContent)
        result["structuredContent"] = *structuredContent;
    result["isError"] = isError;
    return result;
}

Json McpTool::toJson() const
{
    Json annotations = Json::object();
    annotations["title"] = json::toStd(title);
    annotations["readOnlyHint"] = readOnly;
    annotations["destructiveHint"] = destructive;
    // Reading twice changes nothing, so the read-only tools are the idempotent ones.
    annotations["idempotentHint"] = readOnly;
    annotations["openWorldHint"] = false;
    Json tool = Json::object();
    tool["name"] = json::toStd(name);
    tool["title"] = json::toStd(title);
    tool["description"] = json::toStd(description);
    tool["inputSchema"] = inputSchema;
    tool["annotations"] = std::move(annotations);
    return tool;
}

McpInvalidParams::McpInvalidParams(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toStdString())
{
}

McpProtocol::McpProtocol(QString name, QString version, QString instructions, std::function<QList<McpTool>()> tools)
    : m_name(std::move(name))
    , m_version(std::move(version))
    , m_instructions(std::move(instructions))
    , m_tools(std::move(tools))
{
}

QCoro::Task<std::optional<Json>> McpProtocol::handle(Json message) const
{
    // A message that is not an object, such as a bare number inside a batch, has no readable id,
    // so its error carries a null id.
    if (!message.is_object())
        co_return errorReply(nullptr, -32600, QStringLiteral("Invalid request"));
    const Json* idValue = json::present(message, "id");
    const Json id = idValue ? *idValue : Json();
    const auto methodIt = message.find("method");
    if (methodIt == message.end() || !methodIt->is_string()) {
        // With no method and no id present, the message is treated as a notification and gets no
        // reply at all. For example, {"jsonrpc":"2.0"} returns nothing.
        if (!idValue)
            co_return std::nullopt;
        co_return errorReply(id, -32600, QStringLiteral("Invalid request"));
    }
    // A notification is never answered, so nothing it names is run either.
    if (!idValue)
        co_return std::nullopt;
    // An id that is neither a string nor a number is not echoed back. For example, "id": true gets
    // -32600 with a null id.
    if (!id.is_string() && !id.is_number())
        co_return errorReply(nullptr, -32600, QStringLiteral("Invalid request id"));
    // params is checked before the method name, so an unknown method sent with params as an array
    // gets -32602 rather than -32601.
    const std::optional<Json> params = objectOrEmpty(message, "params");
    if (!params)
        co_return errorReply(id, -32602, QStringLiteral("params must be an object"));

    const std::string method = methodIt->get<std::string>();
    if (method == "initialize")
        co_return resultReply(id, initializeResult(*params));
    if (method == "ping")
        co_return resultReply(id, Json::object());
    if (method == "tools/list") {
        Json tools = Json::array();
        for (const McpTool& tool : m_tools())
            tools.push_back(tool.toJson());
        Json result = Json::object();
        result["tools"] = std::move(tools);
        co_return resultReply(id, std::move(result));
    }
    if (method == "tools/call") {
        // Only McpInvalidParams is caught here; it is turned into a -32602 error that carries its
        // message.
        std::optional<Json> result;
        std::optional<QString> invalid;
        try {
            result = co_await call(*params);
        } catch (const McpInvalidParams& error) {
            invalid = error.message();
        }
        if (invalid)
            co_return errorReply(id, -32602, *invalid);
        co_return resultReply(id, std::move(*result));
    }
    // For example, "method":"foo" gets -32601 with the message "Method not found: foo".
    co_return errorReply(id, -32601, QStringLiteral("Method not found: ") + json::fromStd(method));
}

Json McpProtocol::initializeResult(const Json& params) const
{
    // The first listed version is the default. A requested version is echoed back only when it
    // appears in kMcpProtocolVersions; otherwise the first one is offered.
    std::string version(kMcpProtocolVersions.front());
    if (const Json* asked = json::present(params, "protocolVersion"); asked && asked->is_string()) {
        const std::string& text = asked->get_ref<const std::string&>();
        if (std::find(kMcpProtocolVersions.begin(), kMcpProtocolVersions.end(), text) != kMcpProtocolVersions.end())
            version = text;
    }
    Json tools = Json::object();
    // false tells the client that no notification is sent when the tool list changes.
    tools["listChanged"] = false;
    Json capabilities = Json::object();
    capabilities["tools"] = std::move(tools);
    Json serverInfo = Json::object();
    serverInfo["name"] = json::toStd(m_name);
    serverInfo["title"] = "Tessevo";
    serverInfo["version"] = json::toStd(m_version);
    Json result = Json::object();
    result["protocolVersion"] = version;
    result["capabilities"] = std::move(capabilities);
    result["serverInfo"] = std::move(serverInfo);
    result["instructions"] = json::toStd(m_instructions);
    return result;
}

QCoro::Task<Json> McpProtocol::call(Json params) const
{
    const Json* nameValue = json::present(params, "name");
    if (!nameValue || !nameValue->is_string())
        throw McpInvalidParams(QStringLiteral("name is required"));
    const QString name = json::fromStd(nameValue->get<std::string>());
    // m_tools() is called again here rather than reusing an earlier tools/list, so a tool listed
    // before may now be missing and give "Unknown tool".
    const QList<McpTool> tools = m_tools();
    const auto found = std::find_if(tools.begin(), tools.end(), [&](const McpTool& tool) { return tool.name == name; });
    if (found == tools.end())
        throw McpInvalidParams(QStringLiteral("Unknown tool: ") + name);
    const std::optional<Json> arguments = objectOrEmpty(params, "arguments");
    if (!arguments)
        throw McpInvalidParams(QStringLiteral("arguments must be an object"));

    // The tool is copied so that its call outlives a tool list that changes while it runs.
    const McpTool tool = *found;
    // Any other failure is kept as an exception_ptr, so its text is built after the handler ends.
    // An McpInvalidParams thrown by the tool is rethrown instead, so that handle() answers it with
    // -32602.
    std::exception_ptr failure;
    try {
        const McpToolResult result = co_await tool.call(*arguments);
        co_return result.toJson();
    } catch (const McpInvalidParams&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    // The text names the failure only: the arguments may hold what the user typed.
    co_return McpToolResult { QStringLiteral("The app could not complete this: ") + mcpFailureText(failure),
        std::nullopt, true }
        .toJson();
}
