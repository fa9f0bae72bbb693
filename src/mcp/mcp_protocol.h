#pragma once

#include "models/json_read.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <array>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The protocol versions this server speaks, newest first; the first is the one offered when a
// client asks for none of them. The HTTP endpoint checks its version header against the same list.
inline constexpr std::array<std::string_view, 4> kMcpProtocolVersions {
    "2025-11-25",
    "2025-06-18",
    "2025-03-26",
    "2024-11-05",
};

// What a tool hands back to the assistant. Without structured content the reply has no
// "structuredContent" member at all.
struct McpToolResult {
    QString text;
    std::optional<Json> structuredContent;
    bool isError = false;

    Json toJson() const;
};

// One tool as the assistant sees it in "tools/list", with the call that runs it.
struct McpTool {
    QString name;
    QString title;
    QString description;
    Json inputSchema = Json::object();
    bool readOnly = false;
    bool destructive = false;
    std::function<QCoro::Task<McpToolResult>(Json arguments)> call;

    Json toJson() const;
};

// Invalid "tools/call" parameters or tool arguments: answered as a JSON-RPC error -32602 with the
// message, unlike every other tool failure, which becomes a normal result flagged as an error.
class McpInvalidParams : public std::exception {
public:
    explicit McpInvalidParams(QString message);

    QString message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// Turns one decoded JSON-RPC message into its reply, or into none for a notification. It keeps no
// state per client and needs no "initialize" first. Immutable: one is built per server start and
// shared through std::shared_ptr by everyone who calls handle, which keeps it alive across a call.
class McpProtocol {
public:
    McpProtocol(QString name, QString version, QString instructions, std::function<QList<McpTool>()> tools);

    // A failure other than McpInvalidParams (a failing tool list, for one) is not answered here:
    // it leaves handle, and the transport answers it on its own level.
    QCoro::Task<std::optional<Json>> handle(Json message) const;

private:
    Json initializeResult(const Json& params) const;
    QCoro::Task<Json> call(Json params) const;

    const QString m_name;
    const QString m_version;
    const QString m_instructions;
    const std::function<QList<McpTool>()> m_tools;
};
