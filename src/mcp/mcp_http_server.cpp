/*
 * Accepts loopback TCP connections and hands each one to its own McpHttpConnection, with at most
 * maxConnections open at once. start() binds the listener and wires newConnection to
 * acceptPending(), and stop() closes it and drops every connection. At the cap, acceptPending()
 * asks closeLongestIdle() to evict an idle connection. If none is idle, it pauses accepting, and
 * connectionClosed() resumes accepting once a slot frees. m_accepting guards against reentry,
 * because a drop inside the loop emits closed() at once and so reaches connectionClosed().
 */
#include "mcp/mcp_http_server.h"

#include "mcp/mcp_http_connection.h"

#include <QTcpServer>

#include <utility>

namespace {

// Connections beyond the cap wait in the kernel's queue while every served one is mid-request.
constexpr int kListenBacklog = 128;

} // namespace

McpBindError::McpBindError(QAbstractSocket::SocketError error, QString message)
    : std::runtime_error(message.toStdString())
    , m_error(error)
    , m_message(std::move(message))
{
}

McpHttpServer::McpHttpServer(std::shared_ptr<const McpProtocol> protocol, std::function<QString()> currentToken,
    McpHttpLimits limits, QObject* parent)
    : QObject(parent)
    , m_protocol(std::move(protocol))
    , m_currentToken(std::move(currentToken))
    , m_limits(limits)
{
}

McpHttpServer::~McpHttpServer() = default;

QCoro::Task<quint16> McpHttpServer::start(quint16 port)
{
    // A second start returns the bound port and leaves the listener as it is, whatever port was
    // asked for.
    if (m_server)
        co_return m_server->serverPort();
    auto server = std::make_unique<QTcpServer>();
    server->setListenBacklogSize(kListenBacklog);
    // IPv4 loopback only: no other interface and no IPv6 listener.
    if (!server->listen(QHostAddress::LocalHost, port))
        throw McpBindError(server->serverError(), server->errorString());
    connect(server.get(), &QTcpServer::newConnection, this, &McpHttpServer::acceptPending);
    m_server = std::move(server);
    co_return m_server->serverPort();
}

QCoro::Task<> McpHttpServer::stop()
{
    // Moving the listener out leaves m_server null, so acceptPending() and connectionClosed() then
    // find no listener. The listener itself is destroyed when this call ends.
    std::unique_ptr<QTcpServer> server = std::move(m_server);
    if (!server)
        co_return;
    server->close();
    // Closing the listener leaves accepted connections open.
    const QList<QPointer<McpHttpConnection>> connections = std::exchange(m_connections, {});
    for (const QPointer<McpHttpConnection>& connection : connections) {
        if (connection)
            connection->drop();
    }
}

int McpHttpServer::connectionCount() const
{
    return int(m_connections.size());
}

void McpHttpServer::acceptPending()
{
    if (m_accepting)
        return;
    m_accepting = true;
    while (m_server && m_server->hasPendingConnections()) {
        // At the cap a connection that waits for nothing makes room; only when every one is
        // mid-request do new ones wait in the kernel's queue.
        if (m_connections.size() >= m_limits.maxConnections && !closeLongestIdle()) {
            m_server->pauseAccepting();
            break;
        }
        QTcpSocket* socket = m_server->nextPendingConnection();
        auto* connection = new McpHttpConnection(socket, m_protocol, m_currentToken, m_limits, this);
        m_connections.append(connection);
        connect(connection, &McpHttpConnection::closed, this, [this, connection] {
            m_connections.removeAll(connection);
            connectionClosed();
        });
    }
    m_accepting = false;
}

bool McpHttpServer::closeLongestIdle()
{
    McpHttpConnection* longest = nullptr;
    for (const QPointer<McpHttpConnection>& connection : std::as_const(m_connections)) {
        if (connection && connection->isIdle() && (!longest || connection->idleSince() < longest->idleSince()))
            longest = connection;
    }
    if (!longest)
        return false;
    // drop() emits closed() at once, so the connection has already left m_connections when this
    // returns, and the loop in acceptPending() sees room.
    longest->drop();
    return true;
}

void McpHttpServer::connectionClosed()
{
    // While acceptPending() runs, its own loop takes the next pending connection, so resuming is
    // left to it.
    if (!m_server || m_accepting || m_connections.size() >= m_limits.maxConnections)
        return;
    m_server->resumeAccepting();
    acceptPending();
}
