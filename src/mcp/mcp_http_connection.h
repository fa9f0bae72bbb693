#pragma once

#include "mcp/mcp_http_reply.h"
#include "mcp/mcp_http_server.h"
#include "mcp/mcp_request_checks.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <http_parser.h>

#include <chrono>
#include <functional>
#include <memory>

// One accepted connection. Requests are parsed as the bytes arrive and served one at a time: the
// parser pauses at the end of each request until its reply has been handed to the socket, so
// pipelined requests are answered in order and nothing waits on the socket in a coroutine.
class McpHttpConnection : public QObject {
    Q_OBJECT
public:
    McpHttpConnection(QTcpSocket* socket, std::shared_ptr<const McpProtocol> protocol,
        std::function<QString()> currentToken, McpHttpLimits limits, QObject* parent = nullptr);

    // Ends the connection at once, without a reply.
    void drop();
    // Waiting for its next request: none begun, none in the protocol, no reply still being written.
    bool isIdle() const;
    // When it became idle last: its accept, or the end of its last reply.
    std::chrono::steady_clock::time_point idleSince() const { return m_idleSince; }
    // Called by the request's handling once its reply is known.
    void finishRequest(McpReply reply);

signals:
    void closed();

private:
    static McpHttpConnection* self(http_parser* parser);
    int onMessageBegin();
    int onHeaderField(const char* at, size_t length);
    int onHeaderValue(const char* at, size_t length);
    int onHeadersComplete();
    int onBody(const char* at, size_t length);
    int onMessageComplete();

    void feed();
    void serveMessage();
    void refuseFraming(int status, QByteArray text);
    void send(const McpReply& reply, bool close);
    void closeAfterWriting();
    void shutDownWhenWritten();
    void drain();
    void updateIdleTimer();

    QPointer<QTcpSocket> m_socket;
    const std::shared_ptr<const McpProtocol> m_protocol;
    const std::function<QString()> m_currentToken;
    const McpHttpLimits m_limits;

    http_parser m_parser {};
    http_parser_settings m_settings {};
    QByteArray m_unparsed;

    McpRequestHead m_head;
    bool m_inValue = false;
    bool m_badHeaderName = false;
    QByteArray m_body;
    qint64 m_bodyTotal = 0;
    bool m_bodyCancelled = false;
    bool m_refused = false;
    bool m_closeAfter = false;
    bool m_unsupportedCoding = false;
    bool m_inMessage = false;
    // Until the first request head is complete the head limit runs from the accept, so a
    // connection that never sends is not held for the idle limit.
    bool m_firstHeadDone = false;
    std::chrono::steady_clock::time_point m_idleSince = std::chrono::steady_clock::now();

    bool m_busy = false; // a request is in the protocol
    bool m_feeding = false;
    bool m_closing = false;
    bool m_closedSignalled = false;
    bool m_shutDown = false;
    qint64 m_drained = 0;

    QTimer m_headTimer;
    QTimer m_bodyTimer;
    QTimer m_idleTimer;
    QTimer m_writeTimer;
    QTimer m_lingerTimer;
};
