#pragma once

#include <QAbstractSocket>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

class McpHttpConnection;
class McpProtocol;
class QTcpServer;

// What a local process may hold of the endpoint: how long a request may take to arrive, how long a
// connection may sit idle or leave its replies unread, and how many connections are served at once.
struct McpHttpLimits {
    std::chrono::milliseconds headTimeout { 10000 };
    std::chrono::milliseconds bodyTimeout { 10000 };
    std::chrono::milliseconds idleTimeout { 60000 };
    std::chrono::milliseconds writeTimeout { 30000 };
    int maxConnections = 64;
};

// The port could not be bound. The text is the system's reason in Qt's wording (a failed listen
// gives no errno text), such as "The bound address is already in use".
class McpBindError : public std::runtime_error {
public:
    McpBindError(QAbstractSocket::SocketError error, QString message);

    QAbstractSocket::SocketError error() const { return m_error; }
    QString message() const { return m_message; }

private:
    QAbstractSocket::SocketError m_error;
    QString m_message;
};

// The MCP endpoint: HTTP/1.1 on 127.0.0.1 only, every request checked before its message reaches
// the protocol. One server serves one start; the owner builds a new one for the next start.
class McpHttpServer : public QObject {
    Q_OBJECT
public:
    // The token source is read anew for every request, so a new token applies without a restart.
    McpHttpServer(std::shared_ptr<const McpProtocol> protocol, std::function<QString()> currentToken,
        McpHttpLimits limits = {}, QObject* parent = nullptr);
    ~McpHttpServer() override;

    // Binds 127.0.0.1 at the port (0 picks a free one) and returns the bound port. Once bound, a
    // further call binds nothing and returns the same port. Fails with McpBindError.
    QCoro::Task<quint16> start(quint16 port);
    // Closes the listener and drops every open connection. Requests still in the protocol finish
    // without writing anything.
    QCoro::Task<> stop();

    int connectionCount() const;

private:
    void acceptPending();
    // Drops the connection idle for longest; false when every one has a request in progress.
    bool closeLongestIdle();
    void connectionClosed();

    const std::shared_ptr<const McpProtocol> m_protocol;
    const std::function<QString()> m_currentToken;
    const McpHttpLimits m_limits;
    std::unique_ptr<QTcpServer> m_server;
    QList<QPointer<McpHttpConnection>> m_connections;
    bool m_accepting = false;
};
