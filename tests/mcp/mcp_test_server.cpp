// Serves the MCP protocol on 127.0.0.1 at a free port over a small tool set, for clients outside
// this build (the SDK check). Prints "listening <port> <token>" and serves until standard input closes.

#include "mcp/mcp_http_server.h"
#include "mcp/mcp_protocol.h"
#include "mcp/mcp_settings.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

QCoro::Task<McpToolResult> echo(Json arguments)
{
    const std::optional<QString> text = json::textOf(arguments, { "text" });
    if (!text)
        throw McpInvalidParams(QStringLiteral("text is required"));
    co_return McpToolResult { *text, std::nullopt, false };
}

QCoro::Task<> serve(std::shared_ptr<McpHttpServer> server, QString token)
{
    try {
        const quint16 port = co_await server->start(0);
        std::printf("listening %u %s\n", unsigned(port), qPrintable(token));
        std::fflush(stdout);
    } catch (const McpBindError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        QTimer::singleShot(0, [] { QCoreApplication::exit(1); });
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString token = generateMcpToken();
    McpTool echoTool { "echo", "Echo", "Returns its text argument.",
        Json::parse(R"({"type":"object","properties":{"text":{"type":"string"}},"required":["text"]})"), true, false,
        echo };
    auto protocol = std::make_shared<const McpProtocol>(
        "tessevo", "0.0.0-test", "A test server.", [echoTool] { return QList<McpTool> { echoTool }; });
    auto server = std::make_shared<McpHttpServer>(protocol, [token] { return token; });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    auto starting = serve(server, token);
    return app.exec();
}
