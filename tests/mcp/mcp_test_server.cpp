// Serves the MCP protocol on 127.0.0.1 at a free port over the real voucher tools, for clients
// outside this build (the SDK check). The tools work through an application controller that
// speaks to the in-memory fake controller: one profile "Office" with the one site "Lobby", where
// a create answers with the voucher 1234567890. Prints "listening <port> <token>" and serves until
// standard input closes.

#include "mcp/mcp_http_server.h"
#include "mcp/mcp_protocol.h"
#include "mcp/mcp_settings.h"
#include "mcp/voucher_tools.h"
#include "state/app_providers.h"
#include "state/app_unlocked.h"
#include "state/registry.h"
#include "support/app_controller_fixture.h"
#include "support/run_task.h"
#include "support/voucher_replies.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

using testsupport::AppControllerFixture;
using Reply = testsupport::FakeController::Reply;

namespace {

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

void stockController(AppControllerFixture& f)
{
    SavedController controller;
    controller.id = QStringLiteral("ctl-c1");
    controller.name = QStringLiteral("Front desk");
    controller.host = QStringLiteral("c1");
    controller.apiKey = QStringLiteral("key");
    Profile profile;
    profile.id = QStringLiteral("p1");
    profile.name = QStringLiteral("Office");
    profile.controllers = { controller };
    testsupport::runTask(f.profiles->upsert(profile));
    f.controller.controllerWithSites(QStringLiteral("c1"), { { QStringLiteral("lobby"), QStringLiteral("Lobby") } });
    const QByteArray created = R"({"data":[{"id":"n1","code":"1234567890","name":"Voucher",)"
                               R"("timeLimitMinutes":60,"authorizedGuestLimit":1}]})";
    f.controller.on(
        QStringLiteral("c1"), "POST", testsupport::vouchersPath(QStringLiteral("lobby")), Reply::json(200, created));
    f.controller.on(
        QStringLiteral("c1"), testsupport::vouchersPath(QStringLiteral("lobby")), Reply::json(200, R"({"data":[]})"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    AppControllerFixture f;
    stockController(f);
    Registry registry;
    registry.overrideWithValue(appControllerProvider, f.app);
    registry.overrideWithValue<SettingsStore>(settingsStoreProvider, f.settings);
    registry.overrideWithValue(appUnlockedProvider, std::make_shared<AppUnlocked>());
    auto tools = VoucherTools::create(&registry, [] { return false; });

    const QString token = generateMcpToken();
    auto protocol = std::make_shared<const McpProtocol>(
        "tessevo", "0.0.0-test", "A test server.", [tools] { return tools->tools(); });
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
