#pragma once

#include "async/operation_chain.h"
#include "mcp/mcp_settings.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class McpHttpServer;
class McpProtocol;
class Registry;
class VoucherTools;

enum class McpRunState { off, starting, running, failed };

// What the settings card shows of the server: its settings once loaded, whether it runs, the bound
// port while it runs and the reason it failed.
struct McpStatus {
    std::optional<McpSettings> settings;
    McpRunState run = McpRunState::off;
    std::optional<quint16> port;
    std::optional<QString> error;

    // Given values replace the old ones; the clear flags win over a given port or error.
    McpStatus copyWith(std::optional<McpSettings> settings = std::nullopt,
        std::optional<McpRunState> run = std::nullopt, std::optional<quint16> port = std::nullopt,
        std::optional<QString> error = std::nullopt, bool clearPort = false, bool clearError = false) const;
    // "http://127.0.0.1:<port>/mcp" while a port is bound.
    std::optional<QString> url() const;
};

// The application's version as the MCP server reports it.
class McpServerVersion {
public:
    virtual ~McpServerVersion() = default;
    virtual QCoro::Task<QString> version() = 0;
};

// Owns the loopback MCP server for the application's life: loads the settings, starts the server
// when enabled, and applies the user's changes one at a time in call order. A failed change
// reaches only its own caller; the changes behind it still run.
class McpController : public QObject, public std::enable_shared_from_this<McpController> {
    Q_OBJECT
public:
    // Builds the endpoint for one start; tests put a failing one in place.
    using ServerFactory = std::function<std::shared_ptr<McpHttpServer>(
        std::shared_ptr<const McpProtocol> protocol, std::function<QString()> currentToken)>;

    static std::shared_ptr<McpController> create(std::shared_ptr<McpSettingsStore> store, bool supported,
        std::shared_ptr<McpServerVersion> version, QPointer<Registry> registry, ServerFactory serverFactory = {});
    ~McpController() override;

    const McpStatus& status() const { return m_status; }

    // Queues the first load; the registry entry calls it once, when the server is offered.
    void startLoading();
    // The registry's disposal step: closes the listener without waiting and starts nothing more.
    void shutDown();

    // Stops the server and, when enabled, starts it again.
    QCoro::Task<> setEnabled(bool enabled);
    // Both apply at once, without a restart: the tools and the endpoint read the settings per call.
    QCoro::Task<> setAllowRevoke(bool allowRevoke);
    QCoro::Task<> regenerateToken();
    // Restarts the server when the settings say enabled, offered or not.
    QCoro::Task<> retry();

signals:
    void statusChanged();

private:
    McpController(std::shared_ptr<McpSettingsStore> store, bool supported, std::shared_ptr<McpServerVersion> version,
        QPointer<Registry> registry, ServerFactory serverFactory);

    void publish(McpStatus status);
    QCoro::Task<> load();
    QCoro::Task<> start();
    QCoro::Task<> stop();
    QCoro::Task<> change(std::function<McpSettings(McpSettings)> update, bool restart);

    const std::shared_ptr<McpSettingsStore> m_store;
    const bool m_supported;
    const std::shared_ptr<McpServerVersion> m_version;
    const QPointer<Registry> m_registry;
    const ServerFactory m_serverFactory;
    McpStatus m_status;
    std::shared_ptr<McpHttpServer> m_server;
    std::shared_ptr<VoucherTools> m_tools;
    OperationChain m_chain;
    bool m_shutDown = false;
};
