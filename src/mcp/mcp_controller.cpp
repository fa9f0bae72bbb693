/*
 * Keeps the MCP server's status and runs each public request through one operation chain, one at a
 * time in call order. load reads the stored settings and starts the server when they say enabled.
 * change saves updated settings, publishes them and restarts only for the enabled switch. start
 * builds the voucher tools once and a fresh protocol and HTTP server each time. publish emits
 * statusChanged after every status step.
 */
#include "mcp/mcp_controller.h"

#include "async/spawn.h"
#include "mcp/failure_text.h"
#include "mcp/mcp_http_server.h"
#include "mcp/mcp_protocol.h"
#include "mcp/voucher_tools.h"

#include <QCoroTimer>

#include <chrono>
#include <exception>

namespace {

const QString kServerName = QStringLiteral("tessevo");
const QString kInstructions = QStringLiteral(
    "Tessevo creates UniFi hotspot guest vouchers on the controller the user selected in the app. Call get_status "
    "first to see the profile, site, presets and limits. Prefer a saved preset when one fits. Read the codes back "
    "exactly as returned; guests type them into the hotspot portal.");

} // namespace

// Example: copyWith(nullopt, failed, nullopt, text, true) keeps the settings, sets failed and the
// error, and drops the port; a port passed together with clearPort still leaves none.
McpStatus McpStatus::copyWith(std::optional<McpSettings> newSettings, std::optional<McpRunState> newRun,
    std::optional<quint16> newPort, std::optional<QString> newError, bool clearPort, bool clearError) const
{
    McpStatus next = *this;
    if (newSettings)
        next.settings = std::move(newSettings);
    if (newRun)
        next.run = *newRun;
    if (newPort)
        next.port = newPort;
    if (newError)
        next.error = std::move(newError);
    if (clearPort)
        next.port.reset();
    if (clearError)
        next.error.reset();
    return next;
}

std::optional<QString> McpStatus::url() const
{
    if (!port)
        return std::nullopt;
    return QStringLiteral("http://127.0.0.1:%1/mcp").arg(*port);
}

std::shared_ptr<McpController> McpController::create(std::shared_ptr<McpSettingsStore> store, bool supported,
    std::shared_ptr<McpServerVersion> version, QPointer<Registry> registry, ServerFactory serverFactory)
{
    // Without a factory the real HTTP server is built; tests pass their own.
    if (!serverFactory) {
        serverFactory = [](std::shared_ptr<const McpProtocol> protocol, std::function<QString()> currentToken) {
            return std::make_shared<McpHttpServer>(std::move(protocol), std::move(currentToken));
        };
    }
    // The constructor is private and shared_from_this needs an owning shared_ptr, so instances
    // come only from here.
    return std::shared_ptr<McpController>(new McpController(
        std::move(store), supported, std::move(version), std::move(registry), std::move(serverFactory)));
}

McpController::McpController(std::shared_ptr<McpSettingsStore> store, bool supported,
    std::shared_ptr<McpServerVersion> version, QPointer<Registry> registry, ServerFactory serverFactory)
    : m_store(std::move(store))
    , m_supported(supported)
    , m_version(std::move(version))
    , m_registry(std::move(registry))
    , m_serverFactory(std::move(serverFactory))
{
}

McpController::~McpController() = default;

void McpController::publish(McpStatus status)
{
    m_status = std::move(status);
    emit statusChanged();
}

void McpController::startLoading()
{
    // self is a coroutine parameter, so it lives in the coroutine frame and keeps the controller
    // alive until the load ends.
    spawn(
        [](std::shared_ptr<McpController> self) -> QCoro::Task<> {
            auto turn = co_await self->m_chain.next();
            // The place in the queue is taken at once, the work starts from the event loop: the
            // registry is still creating this controller when it asks for the load.
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            co_await self->load();
        }(shared_from_this()),
        "loading the MCP settings");
}

void McpController::shutDown()
{
    // Set first, so a start still awaiting its bind stops its new server instead of keeping it,
    // and later starts return at once.
    m_shutDown = true;
    if (std::shared_ptr<McpHttpServer> server = std::exchange(m_server, nullptr))
        spawn(server->stop(), "stopping the MCP server");
}

QCoro::Task<> McpController::setEnabled(bool enabled)
{
    // Taken before the first co_await: the caller may drop its reference while the task waits for
    // its turn.
    auto self = shared_from_this();
    auto turn = co_await m_chain.next();
    // true: only the enabled switch restarts the server.
    co_await change([enabled](McpSettings settings) { return settings.copyWith(enabled); }, true);
}

QCoro::Task<> McpController::setAllowRevoke(bool allowRevoke)
{
    auto self = shared_from_this();
    auto turn = co_await m_chain.next();
    co_await change(
        [allowRevoke](McpSettings settings) { return settings.copyWith(std::nullopt, allowRevoke); }, false);
}

QCoro::Task<> McpController::regenerateToken()
{
    auto self = shared_from_this();
    auto turn = co_await m_chain.next();
    // A new token applies without a restart because the server's currentToken reads the published
    // settings.
    co_await change(
        [](McpSettings settings) { return settings.copyWith(std::nullopt, std::nullopt, generateMcpToken()); }, false);
}

QCoro::Task<> McpController::retry()
{
    auto self = shared_from_this();
    auto turn = co_await m_chain.next();
    // Does nothing before settings are loaded or while disabled; m_supported is not checked here,
    // unlike in change.
    if (!m_status.settings || !m_status.settings->enabled)
        co_return;
    co_await stop();
    co_await start();
}

QCoro::Task<> McpController::load()
{
    auto self = shared_from_this();
    std::optional<McpSettings> settings;
    std::exception_ptr failure;
    try {
        settings = co_await m_store->load();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The settings stay unset, so a later change reads the store again instead of using stale
        // values.
        publish(m_status.copyWith(std::nullopt, McpRunState::failed, std::nullopt, mcpFailureText(failure), true));
        co_return;
    }
    publish(m_status.copyWith(*settings));
    if (settings->enabled)
        co_await start();
}

QCoro::Task<> McpController::start()
{
    auto self = shared_from_this();
    // Without loaded settings there is no port or token to serve; after shutDown nothing may
    // start.
    if (!m_status.settings || m_shutDown)
        co_return;
    publish(m_status.copyWith(std::nullopt, McpRunState::starting, std::nullopt, std::nullopt, false, true));
    const int port = m_status.settings->port;
    std::exception_ptr failure;
    try {
        // Built once and reused by every later start; the revoke check goes through a weak
        // pointer, so the tools do not keep the controller alive.
        if (!m_tools) {
            std::weak_ptr<McpController> weak = self;
            m_tools = VoucherTools::create(m_registry, [weak] {
                const auto controller = weak.lock();
                return controller && controller->m_status.settings && controller->m_status.settings->allowRevoke;
            });
        }
        QString version;
        // A failed or empty version lookup does not stop the start: the protocol reports 0.0.0
        // instead.
        try {
            version = co_await m_version->version();
        } catch (...) {
            version.clear();
        }
        if (version.isEmpty())
            version = QStringLiteral("0.0.0");
        const std::shared_ptr<VoucherTools> tools = m_tools;
        auto protocol = std::make_shared<const McpProtocol>(
            kServerName, version, kInstructions, [tools] { return tools->tools(); });
        std::weak_ptr<McpController> weak = self;
        // Per call the server reads the token of the latest published settings; once the
        // controller is gone it gets an empty string.
        std::shared_ptr<McpHttpServer> server = m_serverFactory(protocol, [weak] {
            const auto controller = weak.lock();
            return controller && controller->m_status.settings ? controller->m_status.settings->token : QString();
        });
        const quint16 bound = co_await server->start(static_cast<quint16>(port));
        if (m_shutDown) {
            spawn(server->stop(), "stopping the MCP server");
            co_return;
        }
        m_server = std::move(server);
        publish(m_status.copyWith(std::nullopt, McpRunState::running, bound));
        co_return;
    } catch (const McpBindError& error) {
        publish(m_status.copyWith(std::nullopt, McpRunState::failed, std::nullopt, error.message(), true));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // Any other failure must not leave the status at "starting" for good: the card would offer no
    // way to try again.
    publish(m_status.copyWith(std::nullopt, McpRunState::failed, std::nullopt, mcpFailureText(failure), true));
    // Rethrown after publishing, so the caller also sees the failure.
    std::rethrow_exception(failure);
}

QCoro::Task<> McpController::stop()
{
    auto self = shared_from_this();
    if (std::shared_ptr<McpHttpServer> server = std::exchange(m_server, nullptr))
        co_await server->stop();
    publish(m_status.copyWith(std::nullopt, McpRunState::off, std::nullopt, std::nullopt, true, true));
}

QCoro::Task<> McpController::change(std::function<McpSettings(McpSettings)> update, bool restart)
{
    auto self = shared_from_this();
    // After a failed first load the settings are read again here.
    McpSettings current;
    // When the store fails here too, the exception leaves change before anything is saved or
    // published.
    if (m_status.settings)
        current = *m_status.settings;
    else
        current = co_await m_store->load();
    const McpSettings next = update(std::move(current));
    // Saved before publishing: a failed save leaves the shown settings as they were.
    co_await m_store->save(next);
    publish(m_status.copyWith(next));
    if (!restart)
        co_return;
    co_await stop();
    // m_supported gates only this restart; a disabled or unsupported server stays off after the
    // stop.
    if (next.enabled && m_supported)
        co_await start();
}
