#include "mcp/mcp_client_config.h"

#include "models/json_read.h"

namespace {

constexpr char kServerId[] = "tessevo";

// npx downloads and runs the package it is given. Unpinned it would run whatever release of the
// bridge is newest on the day the client starts, unseen by the user; pinned, the user's client runs
// the release this configuration was written for. "-y" stays: the client starts npx without a
// terminal, so a confirmation prompt would hang it.
constexpr char kMcpRemotePackage[] = "mcp-remote@0.15.1";

QString indented(const Json& config)
{
    return json::fromStd(config.dump(2));
}

} // namespace

QString claudeCodeCommand(QString url, QString token)
{
    return QStringLiteral("claude mcp add --scope user --transport http ") + QLatin1String(kServerId) + u' ' + url
        + QStringLiteral(" --header \"Authorization: Bearer ") + token + u'"';
}

QString claudeDesktopConfig(QString url, QString token)
{
    Json server = Json::object();
    server["command"] = "npx";
    // The bridge itself puts the variable into the header, so the token stays in "env" only.
    server["args"] = Json::array(
        { "-y", kMcpRemotePackage, json::toStd(url), "--allow-http", "--header", "Authorization:${AUTH_HEADER}" });
    Json env = Json::object();
    env["AUTH_HEADER"] = json::toStd(QStringLiteral("Bearer ") + token);
    server["env"] = std::move(env);
    Json servers = Json::object();
    servers[kServerId] = std::move(server);
    Json config = Json::object();
    config["mcpServers"] = std::move(servers);
    return indented(config);
}

QString httpClientConfig(QString url, QString token)
{
    Json headers = Json::object();
    headers["Authorization"] = json::toStd(QStringLiteral("Bearer ") + token);
    Json server = Json::object();
    server["type"] = "http";
    server["url"] = json::toStd(url);
    server["headers"] = std::move(headers);
    Json servers = Json::object();
    servers[kServerId] = std::move(server);
    Json config = Json::object();
    config["mcpServers"] = std::move(servers);
    return indented(config);
}
