/*
 * Tests McpController, which loads the MCP settings, runs the HTTP server over the voucher tools,
 * and publishes a status made of run state, port, URL, error and loaded settings.
 * ControllerFixture builds a Registry whose settings store sits over an in-memory store, plus the
 * application controller fixture. Its launch reads the controller from the registry and records
 * every run state it publishes. Each test waits with spinUntil until the controller settles, then
 * talks to the server through exchange, which returns the HTTP status and body. Together the tests
 * cover start, disabled, a taken port with retry, quick toggling, new tokens, the revoke tool,
 * failed version and settings reads, a failing server factory, unsupported platforms and disposal.
 */
#include "mcp/mcp_controller.h"

#include "mcp/mcp_http_server.h"
#include "mcp/mcp_providers.h"
#include "mcp/mcp_settings.h"
#include "state/app_providers.h"
#include "state/app_unlocked.h"
#include "state/registry.h"
#include "support/app_controller_fixture.h"
#include "support/fake_key_value_store.h"
#include "support/mcp_exchange.h"
#include "support/run_task.h"
#include "support/spin_until.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <stdexcept>

using testsupport::AppControllerFixture;
using testsupport::exchange;
using testsupport::FakeKeyValueStore;
using testsupport::freePort;
using testsupport::runTask;
using testsupport::spinUntil;

namespace {

// The smallest authenticated request; a 200 reply shows the server is up and accepts the token.
const QByteArray kPing = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";

// Returns true when no connection is made within one second, meaning nothing listens on that port.
bool refusesConnections(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return !socket.waitForConnected(1000);
}

// The co_return makes version() a coroutine, so the throw is held in the task and rethrown where
// the task is awaited, not at the call.
class FailingVersion : public McpServerVersion {
public:
    QCoro::Task<QString> version() override
    {
        throw std::runtime_error("no package information");
        co_return QString();
    }
};

// The controller's registry: the MCP settings over an in-memory store, the voucher tools over the
// application controller fixture, and every run state the controller published.
struct ControllerFixture {
    // The port defaults to a free one. The three settings are seeded as the strings the store
    // keeps, before the registry can read them.
    explicit ControllerFixture(bool enabled = true, std::optional<quint16> port = std::nullopt)
        : port(port.value_or(freePort()))
    {
        values->values.insert("mcp_enabled", enabled ? "true" : "false");
        values->values.insert("mcp_token", token);
        values->values.insert("mcp_port", QString::number(this->port));
        // The factory captures this, so the fixture must outlive any read. Members are destroyed
        // in reverse order, which drops controller and registry before values and app.
        registry.override(
            mcpSettingsStoreProvider, [this](Registry&) { return std::make_shared<McpSettingsStore>(values); });
        registry.overrideWithValue(appControllerProvider, app.app);
        registry.overrideWithValue<SettingsStore>(settingsStoreProvider, app.settings);
        registry.overrideWithValue(appUnlockedProvider, std::make_shared<AppUnlocked>());
    }

    std::shared_ptr<McpController> launch()
    {
        // The controller serves as the connection's context, so the recording lambda is
        // disconnected once the controller is gone.
        controller = registry.read(mcpControllerProvider);
        QObject::connect(controller.get(), &McpController::statusChanged, controller.get(),
            [this] { runs.append(controller->status().run); });
        return controller;
    }
    // Settled means running, failed, or settings loaded with the server disabled: every outcome
    // after which nothing more happens on its own.
    bool settled() const
    {
        return controller->status().run == McpRunState::running || controller->status().run == McpRunState::failed
            || (controller->status().settings && !controller->status().settings->enabled);
    }

    AppControllerFixture app;
    std::shared_ptr<FakeKeyValueStore> values = std::make_shared<FakeKeyValueStore>();
    QString token = generateMcpToken();
    quint16 port;
    Registry registry;
    std::shared_ptr<McpController> controller;
    QList<McpRunState> runs;
};

// Lists the tools through tools/list and returns their names comma-joined in server order. A
// non-200 reply returns "status N" instead, so a comparison fails with a readable value.
QString toolNames(quint16 port, const QString& token)
{
    const auto [status, body] = exchange(port, token, R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})");
    if (status != 200)
        return QStringLiteral("status %1").arg(status);
    QStringList names;
    const Json reply = Json::parse(body.toStdString());
    for (const Json& tool : reply["result"]["tools"])
        names << QString::fromStdString(tool["name"].get<std::string>());
    return names.join(',');
}

using Runs = QList<McpRunState>;

} // namespace

class McpControllerTest : public QObject {
    Q_OBJECT
private slots:
    void launchStartsTheServer()
    {
        ControllerFixture f;
        // The states are recorded from the first one on: the load runs after the read returns.
        f.launch();
        // Still off right after the read: the load has not run yet, so the first recorded state is
        // off.
        QCOMPARE(f.controller->status().run, McpRunState::off);
        QVERIFY(spinUntil([&] { return f.settled(); }));
        // The full path from launch: off, then starting, then running.
        QCOMPARE(f.runs, (Runs { McpRunState::off, McpRunState::starting, McpRunState::running }));
        QCOMPARE(f.controller->status().port, std::optional<quint16>(f.port));
        QCOMPARE(f.controller->status().url(),
            std::optional<QString>(QStringLiteral("http://127.0.0.1:%1/mcp").arg(f.port)));
        QCOMPARE(exchange(f.port, f.token, kPing).first, 200);
    }

    void disabledLoadsAndListensNowhere()
    {
        ControllerFixture f(false);
        f.launch();
        QVERIFY(spinUntil([&] { return f.controller->status().settings.has_value(); }));
        QCOMPARE(f.controller->status().run, McpRunState::off);
        // Even with the settings loaded, nothing listens when the server is disabled.
        QVERIFY(refusesConnections(f.port));
    }

    void aTakenPortFailsAndCanBeRetried()
    {
        // The holder keeps an OS-chosen port bound and open, so the controller's bind to that same
        // port fails.
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
        ControllerFixture f(true, holder.serverPort());
        f.launch();
        QVERIFY(spinUntil([&] { return f.settled(); }));
        QCOMPARE(f.runs, (Runs { McpRunState::off, McpRunState::starting, McpRunState::failed }));
        // The bind error's text becomes the published error, and no port is published.
        QCOMPARE(f.controller->status().error,
            std::optional<QString>(QStringLiteral("The bound address is already in use")));
        QVERIFY(!f.controller->status().port);

        // Freeing the port and retrying runs off, starting, running within the one awaited task,
        // and clears the error.
        holder.close();
        f.runs.clear();
        runTask(f.controller->retry());
        QCOMPARE(f.runs, (Runs { McpRunState::off, McpRunState::starting, McpRunState::running }));
        QVERIFY(!f.controller->status().error);
        QCOMPARE(exchange(f.port, f.token, kPing).first, 200);
    }

    void quickOffAndOnRunInOrder()
    {
        ControllerFixture f;
        f.launch();
        QVERIFY(spinUntil([&] { return f.settled(); }));
        f.runs.clear();
        // Both calls are made before either task is awaited. The last state is running, off was
        // passed on the way, and the stored flag ends "true", so the two requests took effect in
        // call order.
        auto off = f.controller->setEnabled(false);
        auto on = f.controller->setEnabled(true);
        runTask(std::move(on));
        QCOMPARE(f.runs.last(), McpRunState::running);
        QVERIFY(f.runs.contains(McpRunState::off));
        QCOMPARE(f.values->values.value("mcp_enabled"), QStringLiteral("true"));
        QCOMPARE(exchange(f.port, f.token, kPing).first, 200);
    }

    void aNewTokenAppliesAtOnce()
    {
        ControllerFixture f;
        f.launch();
        QVERIFY(spinUntil([&] { return f.settled(); }));
        f.runs.clear();
        // A new token does not restart the server: no starting state, same port, the old token now
        // gets 401, and the new one is stored.
        runTask(f.controller->regenerateToken());
        const QString fresh = f.controller->status().settings->token;
        QVERIFY(fresh != f.token);
        QCOMPARE(f.controller->status().run, McpRunState::running);
        QCOMPARE(f.controller->status().port, std::optional<quint16>(f.port));
        QCOMPARE(exchange(f.port, f.token, kPing).first, 401);
        QCOMPARE(exchange(f.port, fresh, kPing).first, 200);
        QCOMPARE(f.values->values.value("mcp_token"), fresh);
        QVERIFY(!f.runs.contains(McpRunState::starting));
    }

    void allowingRevokeListsTheToolWithoutARestart()
    {
        ControllerFixture f;
        f.launch();
        QVERIFY(spinUntil([&] { return f.settled(); }));
        QVERIFY(!toolNames(f.port, f.token).contains("revoke_voucher"));
        f.runs.clear();
        // Allowing revoke publishes a single running state with no restart, and revoke_voucher is
        // added after the other five tools.
        runTask(f.controller->setAllowRevoke(true));
        QCOMPARE(toolNames(f.port, f.token),
            QStringLiteral("get_status,select_profile,select_site,create_vouchers,list_vouchers,revoke_voucher"));
        QVERIFY(f.runs.size() == 1 && f.runs.first() == McpRunState::running);
    }

    void anUnreadableVersionIsReportedAsZero()
    {
        ControllerFixture f;
        // Overridden before launch so the controller reads this provider; a version lookup that
        // throws shows up as "0.0.0" in serverInfo.
        f.registry.overrideWithValue<McpServerVersion>(mcpServerVersionProvider, std::make_shared<FailingVersion>());
        f.launch();
        QVERIFY(spinUntil([&] { return f.settled(); }));
        const auto [status, body] = exchange(f.port, f.token,
            R"({"jsonrpc":"2.0","id":3,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"t","version":"1"}}})");
        QCOMPARE(status, 200);
        QCOMPARE(QString::fromStdString(
                     Json::parse(body.toStdString())["result"]["serverInfo"]["version"].get<std::string>()),
            QStringLiteral("0.0.0"));
    }

    void aFailedLoadIsLoadedAgainByTheNextChange()
    {
        ControllerFixture f;
        // The first store read fails, so the load fails with a non-empty error and no settings.
        // The next setEnabled loads again, starts the server with the stored token, and writes the
        // flag.
        f.values->failNext("read", "store locked");
        f.launch();
        QVERIFY(spinUntil([&] { return f.controller->status().run == McpRunState::failed; }));
        QVERIFY(!f.controller->status().settings);
        QVERIFY(f.controller->status().error && !f.controller->status().error->isEmpty());
        runTask(f.controller->setEnabled(true));
        QCOMPARE(f.controller->status().run, McpRunState::running);
        QCOMPARE(f.controller->status().settings->token, f.token);
        QVERIFY(f.values->calls.contains("write mcp_enabled=true"));
    }

    void aFailureAfterStartingIsPublishedAndReachesTheCaller()
    {
        ControllerFixture f(false);
        // Built directly rather than through the registry, so the server factory can be swapped
        // for one that always throws.
        auto controller = McpController::create(std::make_shared<McpSettingsStore>(f.values), true,
            std::make_shared<FailingVersion>(), &f.registry,
            [](std::shared_ptr<const McpProtocol>, std::function<QString()>) -> std::shared_ptr<McpHttpServer> {
                throw std::runtime_error("protocol build failed");
            });
        // The load has to be started explicitly here. The wait ends once the disabled settings are
        // loaded.
        controller->startLoading();
        QVERIFY(spinUntil([&] { return controller->status().settings.has_value(); }));
        // The factory's exception reaches the caller of setEnabled, and the status is left failed
        // with that message and no port.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(controller->setEnabled(true)));
        QCOMPARE(controller->status().run, McpRunState::failed);
        QCOMPARE(controller->status().error, std::optional<QString>(QStringLiteral("protocol build failed")));
        QVERIFY(!controller->status().port);
    }

    void notSupportedLoadsNothing()
    {
        ControllerFixture f;
        // When the platform is marked unsupported, the store is never touched and nothing listens.
        // qWait(50) gives any load a chance to run first.
        f.registry.overrideWithValue(mcpSupportedProvider, std::make_shared<bool>(false));
        f.launch();
        QTest::qWait(50);
        QVERIFY(!f.controller->status().settings);
        QVERIFY(f.values->calls.isEmpty());
        QVERIFY(refusesConnections(f.port));
    }

    void disposalClosesTheListener()
    {
        ControllerFixture f;
        f.launch();
        QVERIFY(spinUntil([&] { return f.settled(); }));
        QCOMPARE(exchange(f.port, f.token, kPing).first, 200);
        // Disposing the registry closes the listener. The check polls because the port may be
        // released only after later events.
        f.registry.dispose();
        QVERIFY(spinUntil([&] { return refusesConnections(f.port); }));
    }
};

QTEST_GUILESS_MAIN(McpControllerTest)
#include "tst_mcp_controller.moc"
