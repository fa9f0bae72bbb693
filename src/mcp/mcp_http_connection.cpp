#include "mcp/mcp_http_connection.h"

#include "async/spawn.h"
#include "mcp/mcp_protocol.h"

#include <algorithm>
#include <utility>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace {

// A body is kept up to 1 MiB; beyond that it is counted and dropped so that the client still gets
// its 413 instead of a reset, and past 16 MiB reading stops.
constexpr qint64 kBodyLimit = 1048576;
constexpr qint64 kDiscardLimit = 16777216;
// What the socket reads ahead of the parser; a client that sends more is held back by TCP.
constexpr qint64 kReadBufferSize = 64 * 1024;
// Replies waiting for a client that does not read them stop the parsing of its next requests.
constexpr qint64 kPendingReplyLimit = 1048576;
// No MCP message comes near this depth, and the echo of an id of any type must not recurse deeper
// than a small thread stack allows.
constexpr int kMaxJsonDepth = 512;

class TooDeep : public std::exception { };

bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return c != 0 && QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isTokenText(const QByteArray& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

// Strict UTF-8 JSON, nested at most kMaxJsonDepth deep; none for anything else.
std::optional<Json> parseBody(const QByteArray& body)
{
    // nlohmann skips a byte-order mark, but U+FEFF is no JSON white space.
    if (body.startsWith("\xEF\xBB\xBF"))
        return std::nullopt;
    try {
        return Json::parse(body.begin(), body.end(), [](int depth, Json::parse_event_t event, Json&) {
            if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start)
                && depth > kMaxJsonDepth)
                throw TooDeep();
            return true;
        });
    } catch (const Json::exception&) {
        // out_of_range for a number such as 1e400 as well as parse_error.
        return std::nullopt;
    } catch (const TooDeep&) {
        return std::nullopt;
    }
}

McpReply parseErrorReply()
{
    Json error = Json::object();
    error["code"] = -32700;
    error["message"] = "Parse error";
    Json reply = Json::object();
    reply["jsonrpc"] = "2.0";
    reply["id"] = nullptr;
    reply["error"] = std::move(error);
    return McpReply::json(400, reply);
}

QCoro::Task<McpReply> answerFor(
    std::shared_ptr<const McpProtocol> protocol, Json message, QPointer<McpHttpConnection> connection)
{
    if (!message.is_array()) {
        const std::optional<Json> reply = co_await protocol->handle(std::move(message));
        co_return reply ? McpReply::json(200, *reply) : McpReply::accepted();
    }
    // A batch is handled one message after another, each awaited before the next.
    Json replies = Json::array();
    for (Json& element : message) {
        std::optional<Json> reply = co_await protocol->handle(std::move(element));
        if (!connection)
            co_return McpReply {};
        if (reply)
            replies.push_back(std::move(*reply));
    }
    co_return replies.empty() ? McpReply::accepted() : McpReply::json(200, replies);
}

// Everything it uses is its own copy: the connection may be gone, and the server stopped, by the
// time a tool call ends.
QCoro::Task<> serve(QPointer<McpHttpConnection> connection, std::shared_ptr<const McpProtocol> protocol, Json message)
{
    McpReply reply;
    try {
        reply = co_await answerFor(std::move(protocol), std::move(message), connection);
    } catch (...) {
        reply = McpReply::plain(500, "Error");
    }
    if (connection)
        connection->finishRequest(std::move(reply));
}

} // namespace

McpHttpConnection::McpHttpConnection(QTcpSocket* socket, std::shared_ptr<const McpProtocol> protocol,
    std::function<QString()> currentToken, McpHttpLimits limits, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_protocol(std::move(protocol))
    , m_currentToken(std::move(currentToken))
    , m_limits(limits)
{
    socket->setParent(this);
    socket->setReadBufferSize(kReadBufferSize);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);

    http_parser_init(&m_parser, HTTP_REQUEST);
    m_parser.data = this;
    http_parser_settings_init(&m_settings);
    m_settings.on_message_begin = [](http_parser* p) { return self(p)->onMessageBegin(); };
    m_settings.on_url = [](http_parser* p, const char* at, size_t length) {
        self(p)->m_head.target.append(at, qsizetype(length));
        return 0;
    };
    m_settings.on_header_field
        = [](http_parser* p, const char* at, size_t length) { return self(p)->onHeaderField(at, length); };
    m_settings.on_header_value
        = [](http_parser* p, const char* at, size_t length) { return self(p)->onHeaderValue(at, length); };
    m_settings.on_headers_complete = [](http_parser* p) { return self(p)->onHeadersComplete(); };
    m_settings.on_body = [](http_parser* p, const char* at, size_t length) { return self(p)->onBody(at, length); };
    m_settings.on_message_complete = [](http_parser* p) { return self(p)->onMessageComplete(); };

    for (QTimer* timer : { &m_headTimer, &m_bodyTimer, &m_idleTimer, &m_writeTimer, &m_lingerTimer }) {
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, &McpHttpConnection::drop);
    }
    m_headTimer.setInterval(m_limits.headTimeout);
    m_bodyTimer.setInterval(m_limits.bodyTimeout);
    m_idleTimer.setInterval(m_limits.idleTimeout);
    m_writeTimer.setInterval(m_limits.writeTimeout);
    m_lingerTimer.setInterval(m_limits.bodyTimeout);

    connect(socket, &QTcpSocket::readyRead, this, &McpHttpConnection::feed);
    connect(socket, &QTcpSocket::bytesWritten, this, [this] {
        if (!m_socket)
            return;
        if (m_socket->bytesToWrite() > 0) {
            m_writeTimer.start();
            return;
        }
        m_writeTimer.stop();
        if (m_closing) {
            shutDownWhenWritten();
            return;
        }
        updateIdleTimer();
        feed();
    });
    connect(socket, &QTcpSocket::disconnected, this, &McpHttpConnection::drop);
    connect(socket, &QTcpSocket::errorOccurred, this, [this] {
        if (!m_socket || m_socket->state() == QAbstractSocket::UnconnectedState)
            drop();
    });
    m_headTimer.start();
    if (socket->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &McpHttpConnection::feed);
}

McpHttpConnection* McpHttpConnection::self(http_parser* parser)
{
    return static_cast<McpHttpConnection*>(parser->data);
}

bool McpHttpConnection::isIdle() const
{
    return !m_closing && !m_busy && !m_inMessage && m_unparsed.isEmpty() && m_socket && m_socket->bytesToWrite() == 0
        && m_socket->bytesAvailable() == 0;
}

void McpHttpConnection::drop()
{
    if (m_closedSignalled)
        return;
    m_closedSignalled = true;
    m_closing = true;
    for (QTimer* timer : { &m_headTimer, &m_bodyTimer, &m_idleTimer, &m_writeTimer, &m_lingerTimer })
        timer->stop();
    if (m_socket)
        m_socket->abort();
    emit closed();
    deleteLater();
}

int McpHttpConnection::onMessageBegin()
{
    m_head = McpRequestHead();
    m_inValue = false;
    m_badHeaderName = false;
    m_body.clear();
    m_bodyTotal = 0;
    m_bodyCancelled = false;
    m_refused = false;
    m_closeAfter = false;
    m_unsupportedCoding = false;
    m_inMessage = true;
    m_idleTimer.stop();
    if (m_firstHeadDone)
        m_headTimer.start();
    return 0;
}

int McpHttpConnection::onHeaderField(const char* at, size_t length)
{
    if (m_inValue || m_head.headers.isEmpty())
        m_head.headers.append(std::pair<QByteArray, QByteArray>());
    m_inValue = false;
    m_head.headers.last().first.append(at, qsizetype(length));
    return 0;
}

int McpHttpConnection::onHeaderValue(const char* at, size_t length)
{
    m_inValue = true;
    m_head.headers.last().second.append(at, qsizetype(length));
    return 0;
}

int McpHttpConnection::onHeadersComplete()
{
    m_headTimer.stop();
    m_firstHeadDone = true;
    for (auto& [name, value] : m_head.headers) {
        // http-parser takes "Host : a" as a header named "Host ": such a request is malformed.
        if (!isTokenText(name)) {
            m_badHeaderName = true;
            return -1;
        }
        name = name.toLower();
        value = value.trimmed();
    }
    // http-parser reads any coding list that ends in "chunked" as chunked alone, so "gzip, chunked"
    // would reach the protocol still compressed; no coding but chunked is served.
    const QList<QByteArray> codings = m_head.values("transfer-encoding");
    if (!codings.isEmpty() && (codings.size() != 1 || codings.front().toLower() != "chunked")) {
        m_unsupportedCoding = true;
        return -1;
    }
    m_head.method = http_method_str(static_cast<http_method>(m_parser.method));
    // An upgrade is never made: the request is served and the connection closes after it.
    m_closeAfter = !http_should_keep_alive(&m_parser) || m_parser.upgrade;
    const QList<QByteArray> expect = m_head.values("expect");
    const bool expectsContinue = m_parser.http_major == 1 && m_parser.http_minor == 1 && expect.size() == 1
        && expect.front().toLower() == "100-continue";

    if (const std::optional<McpRefusal> refusal = refusalFor(m_head, m_currentToken)) {
        m_refused = true;
        // A client waiting for the 100 may never send its body: the connection cannot stay in step.
        if (expectsContinue)
            m_closeAfter = true;
        send(McpReply::plain(refusal->status, refusal->text, refusal->headers), m_closeAfter);
        if (expectsContinue)
            closeAfterWriting();
    } else if (expectsContinue && m_socket) {
        m_socket->write(continueReply());
    }
    m_bodyTimer.start();
    return 0;
}

int McpHttpConnection::onBody(const char* at, size_t length)
{
    m_bodyTimer.start();
    m_bodyTotal += qint64(length);
    if (m_bodyTotal <= kBodyLimit && !m_refused)
        m_body.append(at, qsizetype(length));
    if (m_bodyTotal > kDiscardLimit) {
        m_bodyCancelled = true;
        return -1;
    }
    return 0;
}

int McpHttpConnection::onMessageComplete()
{
    m_bodyTimer.stop();
    m_inMessage = false;
    // The next pipelined request waits in the buffer until this one's reply has been written.
    http_parser_pause(&m_parser, 1);
    return 0;
}

void McpHttpConnection::feed()
{
    if (m_feeding)
        return;
    if (m_closing) {
        drain();
        return;
    }
    m_feeding = true;
    while (!m_busy && !m_closing && m_socket && m_socket->bytesToWrite() <= kPendingReplyLimit) {
        if (m_unparsed.isEmpty()) {
            m_unparsed = m_socket->readAll();
            if (m_unparsed.isEmpty())
                break;
        }
        const size_t used
            = http_parser_execute(&m_parser, &m_settings, m_unparsed.constData(), size_t(m_unparsed.size()));
        const http_errno error = HTTP_PARSER_ERRNO(&m_parser);
        if (m_closing) {
            // The request was answered and the connection is closing: nothing more is parsed.
            m_unparsed.clear();
            break;
        }
        if (error == HPE_PAUSED) {
            m_unparsed.remove(0, qsizetype(used));
            http_parser_pause(&m_parser, 0);
            serveMessage();
            continue;
        }
        m_unparsed.clear();
        if (error == HPE_OK)
            continue;
        if (m_unsupportedCoding)
            refuseFraming(501, "Not implemented");
        else if (m_bodyCancelled && !m_refused)
            refuseFraming(413, "Too large");
        else if (m_refused)
            closeAfterWriting();
        else if (error == HPE_HEADER_OVERFLOW)
            refuseFraming(431, "Request header fields too large");
        else
            refuseFraming(400, "Bad request");
    }
    m_feeding = false;
}

void McpHttpConnection::serveMessage()
{
    if (m_closing)
        return;
    if (m_refused) {
        // Its refusal went out at the end of the head; the body has been read and dropped since.
        if (m_closeAfter)
            closeAfterWriting();
        else
            updateIdleTimer();
        return;
    }
    if (m_bodyTotal > kBodyLimit) {
        finishRequest(McpReply::plain(413, "Too large"));
        return;
    }
    std::optional<Json> message = parseBody(m_body);
    m_body.clear();
    if (!message) {
        finishRequest(parseErrorReply());
        return;
    }
    // No timer runs while the protocol works: a tool call may wait long behind others.
    m_busy = true;
    spawn(serve(QPointer<McpHttpConnection>(this), m_protocol, std::move(*message)), "MCP request");
}

void McpHttpConnection::finishRequest(McpReply reply)
{
    m_busy = false;
    if (m_closing)
        return;
    send(reply, m_closeAfter);
    if (m_closeAfter) {
        closeAfterWriting();
        return;
    }
    updateIdleTimer();
    feed();
}

void McpHttpConnection::refuseFraming(int status, QByteArray text)
{
    send(McpReply::plain(status, std::move(text)), true);
    closeAfterWriting();
}

void McpHttpConnection::send(const McpReply& reply, bool close)
{
    if (!m_socket)
        return;
    m_socket->write(reply.bytes(close));
    if (m_socket->bytesToWrite() > 0 && !m_writeTimer.isActive())
        m_writeTimer.start();
}

void McpHttpConnection::closeAfterWriting()
{
    if (m_closing)
        return;
    m_closing = true;
    m_headTimer.stop();
    m_bodyTimer.stop();
    m_idleTimer.stop();
    // Closing a socket whose client is still sending resets it, and the reset can destroy the
    // reply before the client has read it. So the server only stops sending once the reply is
    // out, and drops what still arrives until the client closes or the time is up.
    m_lingerTimer.start();
    shutDownWhenWritten();
}

void McpHttpConnection::shutDownWhenWritten()
{
    if (!m_socket || m_shutDown || m_socket->bytesToWrite() > 0)
        return;
    m_shutDown = true;
#ifdef Q_OS_WIN
    ::shutdown(SOCKET(m_socket->socketDescriptor()), SD_SEND);
#else
    ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
#endif
}

void McpHttpConnection::drain()
{
    if (!m_socket)
        return;
    m_drained += m_socket->readAll().size();
    if (m_drained > kDiscardLimit)
        drop();
}

void McpHttpConnection::updateIdleTimer()
{
    if (m_busy || m_closing || !m_socket || m_socket->bytesToWrite() > 0 || m_headTimer.isActive()
        || m_bodyTimer.isActive())
        return;
    if (!m_idleTimer.isActive())
        m_idleSince = std::chrono::steady_clock::now();
    m_idleTimer.start();
}
