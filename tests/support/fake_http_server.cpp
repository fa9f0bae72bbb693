/*
 * FakeHttpServer listens on loopback and wraps each accepted socket in a FakeConnection. That
 * connection feeds incoming bytes to http-parser and logs each completed request into the server.
 * It then takes a reply from replyFor: the queue first, then the handler, then a 404. The reply's
 * Action decides what goes on the wire: a full response, nothing, a reset, non-HTTP bytes, a
 * truncated body, or a body delimited by the connection and written by a FakeStream or by a pump.
 * Connections are children of the server and are tracked through QPointers, so dropConnections and
 * the destructor skip any that are already deleted.
 */
#include "support/fake_http_server.h"

#include "support/test_paths.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <http_parser.h>

#include <sys/socket.h>

#include <utility>

namespace testsupport {

namespace {

QByteArray reasonPhrase(int status)
{
    // Any status not listed still gets a non-empty reason phrase, "Status".
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

bool hasHeader(const HttpHeaders& headers, QByteArrayView name)
{
    // Names are compared ignoring case, so a scripted "content-length" also suppresses the
    // automatic Content-Length.
    return std::any_of(headers.begin(), headers.end(),
        [&](const auto& header) { return QByteArrayView(header.first).compare(name, Qt::CaseInsensitive) == 0; });
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing data file ends the test run through qFatal instead of returning empty bytes.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test file %s", qPrintable(path));
    return file.readAll();
}

} // namespace

std::optional<QByteArray> RecordedRequest::header(QByteArrayView name) const
{
    // Returns the first match only; later repeats of the same name are ignored.
    for (const auto& [key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

QByteArray RecordedRequest::path() const
{
    // For example, "/sites?limit=2" gives "/sites". A target without '?' is returned whole.
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? target : target.left(mark);
}

QUrlQuery RecordedRequest::query() const
{
    const qsizetype mark = target.indexOf('?');
    // Decodes the text after the first '?' as UTF-8, so "/a?x=1" gives x=1. Without a '?' the
    // query is empty.
    return mark < 0 ? QUrlQuery() : QUrlQuery(QString::fromUtf8(target.mid(mark + 1)));
}

ScriptedReply ScriptedReply::json(int status, QByteArray body, HttpHeaders headers)
{
    ScriptedReply reply;
    reply.status = status;
    // Content-Type is placed first and the caller's headers are appended after it. A caller's own
    // Content-Type therefore becomes a second header rather than a replacement.
    reply.headers = { { "Content-Type", "application/json" } };
    reply.headers.append(headers);
    reply.body = std::move(body);
    return reply;
}

ScriptedReply ScriptedReply::fault(Action action)
{
    ScriptedReply reply;
    reply.action = action;
    // Only the mid-body faults need a body, so they get a fixed JSON one that perform cuts in
    // half. Other faults keep status 200 with no headers and an empty body.
    if (action == Action::stallMidBody || action == Action::closeMidBody) {
        reply.headers = { { "Content-Type", "application/json" } };
        reply.body = R"({"data":[{"id":"one"},{"id":"two"},{"id":"three"}]})";
    }
    return reply;
}

// One accepted connection: parses requests with http-parser and answers them in order.
class FakeConnection : public QObject {
public:
    FakeConnection(FakeHttpServer* server, QTcpSocket* socket)
        : QObject(server)
        , m_server(server)
        , m_socket(socket)
    {
        // The connection takes ownership of the socket. The parser's data pointer lets the static
        // callbacks below reach this object.
        socket->setParent(this);
        http_parser_init(&m_parser, HTTP_REQUEST);
        m_parser.data = this;
        http_parser_settings_init(&m_settings);
        // Captureless lambdas, because http_parser takes plain C function pointers; each one
        // recovers the connection through self.
        m_settings.on_message_begin = [](http_parser* p) { return self(p)->begin(); };
        m_settings.on_url = [](http_parser* p, const char* at, size_t n) {
            return self(p)->append(self(p)->m_current.target, at, n);
        };
        m_settings.on_header_field = [](http_parser* p, const char* at, size_t n) { return self(p)->field(at, n); };
        m_settings.on_header_value = [](http_parser* p, const char* at, size_t n) { return self(p)->value(at, n); };
        m_settings.on_body
            = [](http_parser* p, const char* at, size_t n) { return self(p)->append(self(p)->m_current.body, at, n); };
        m_settings.on_message_complete = [](http_parser* p) { return self(p)->complete(); };
        connect(socket, &QTcpSocket::readyRead, this, &FakeConnection::onReadyRead);
        // On disconnect the connection deletes itself, and the server's QPointer to it becomes
        // null.
        connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        // Bytes that arrived before the socket was wrapped raise no new readyRead, so a zero-delay
        // timer reads them once the event loop runs.
        if (socket->bytesAvailable() > 0)
            QTimer::singleShot(0, this, &FakeConnection::onReadyRead);
    }

    void drop()
    {
        // abort closes at once and discards anything still queued for writing.
        if (m_socket)
            m_socket->abort();
        deleteLater();
    }

private:
    static FakeConnection* self(http_parser* parser) { return static_cast<FakeConnection*>(parser->data); }

    int begin()
    {
        // Each message starts from an empty request, so requests on a kept-alive connection do not
        // share headers or body.
        m_current = RecordedRequest();
        m_inValue = false;
        return 0;
    }
    int append(QByteArray& target, const char* at, size_t n)
    {
        target.append(at, qsizetype(n));
        return 0;
    }
    int field(const char* at, size_t n)
    {
        // The parser may split a header name across several callbacks. A new pair starts only
        // after a value, or when there is none yet; otherwise the piece extends the current name.
        // For example, "Con" then "tent-Type" become one name.
        if (m_inValue || m_current.headers.isEmpty())
            m_current.headers.append(std::pair<QByteArray, QByteArray>());
        m_inValue = false;
        m_current.headers.last().first.append(at, qsizetype(n));
        return 0;
    }
    int value(const char* at, size_t n)
    {
        // Value pieces likewise accumulate into the last pair. Setting m_inValue makes the next
        // field callback open a new pair.
        m_inValue = true;
        m_current.headers.last().second.append(at, qsizetype(n));
        return 0;
    }
    int complete()
    {
        // Method and keep-alive are read at completion, when the parser holds them for the whole
        // message.
        m_current.method = http_method_str(static_cast<http_method>(m_parser.method));
        m_keepAlive = http_should_keep_alive(&m_parser) != 0;
        // The request is logged and its reply chosen before requestReceived fires, so a slot
        // already sees it in requests(). The reply is picked on arrival even when it is delayed.
        m_server->m_requests.append(m_current);
        const ScriptedReply reply = m_server->replyFor(m_current);
        emit m_server->requestReceived();
        if (reply.delay.count() > 0)
            QTimer::singleShot(reply.delay, this, [this, reply] { perform(reply); });
        else
            perform(reply);
        return 0;
    }

    void onReadyRead()
    {
        if (!m_socket)
            return;
        const QByteArray data = m_socket->readAll();
        // Once the connection is broken, by a parse error or a streamed body, incoming bytes are
        // read and discarded.
        if (m_broken || data.isEmpty())
            return;
        const size_t used = http_parser_execute(&m_parser, &m_settings, data.constData(), size_t(data.size()));
        // A parse error, or data the parser stopped short of consuming, aborts the connection
        // without any reply.
        if (m_parser.http_errno != HPE_OK || used != size_t(data.size())) {
            m_broken = true;
            m_socket->abort();
        }
    }

    // The status line and the scripted headers, without the blank line that ends them.
    static QByteArray statusAndHeaders(const ScriptedReply& reply)
    {
        QByteArray text = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
        for (const auto& [name, value] : reply.headers)
            text += name + ": " + value + "\r\n";
        return text;
    }

    QByteArray head(const ScriptedReply& reply) const
    {
        QByteArray text = statusAndHeaders(reply);
        // Content-Length is taken from the whole body unless scripted. When the request did not
        // allow keep-alive, "Connection: close" is added as well.
        if (!hasHeader(reply.headers, "Content-Length"))
            text += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        if (!m_keepAlive)
            text += "Connection: close\r\n";
        return text + "\r\n";
    }

    void perform(const ScriptedReply& reply)
    {
        if (!m_socket)
            return;
        using Action = ScriptedReply::Action;
        switch (reply.action) {
        case Action::respond:
            m_socket->write(head(reply) + reply.body);
            if (!m_keepAlive)
                m_socket->disconnectFromHost();
            break;
        case Action::hang:
            break;
        case Action::reset: {
            // SO_LINGER enabled with a zero timeout makes the following close send a TCP reset
            // instead of an orderly shutdown.
            const linger hard { 1, 0 };
            ::setsockopt(int(m_socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            m_socket->abort();
            break;
        }
        case Action::garbage:
            m_socket->write("\x16\x03 this is not HTTP at all\r\n\r\n");
            m_socket->disconnectFromHost();
            break;
        case Action::stream:
            startStream(reply);
            break;
        case Action::deferred:
            // The QPointer drops the answer if the connection was deleted before the responder is
            // called.
            reply.onDefer([connection = QPointer<FakeConnection>(this)](ScriptedReply answer) {
                if (connection)
                    connection->perform(answer);
            });
            break;
        case Action::stallMidBody:
        case Action::closeMidBody:
            // Half the body, rounded down, is written, while the head declares the full
            // Content-Length, so the client still expects more bytes.
            m_socket->write(head(reply) + reply.body.left(reply.body.size() / 2));
            m_socket->flush();
            if (reply.action == Action::closeMidBody)
                m_socket->disconnectFromHost();
            break;
        case Action::endlessBody:
        case Action::trickleBody:
            stream(reply);
            break;
        }
    }

    // A body delimited by the end of the connection, which never comes.
    void stream(const ScriptedReply& reply)
    {
        // The body opens with "[" and continues with spaces only, so it never forms a complete
        // JSON value.
        m_socket->write(statusAndHeaders(reply) + "Connection: close\r\n\r\n[");
        if (reply.action == ScriptedReply::Action::endlessBody) {
            const QByteArray chunk(64 * 1024, ' ');
            // Refills on each bytesWritten while fewer than four chunks (256 KiB) are queued.
            // m_streamed counts bytes queued on the socket, not bytes the client has read.
            auto pump = [this, chunk] {
                // Keep a little queued only: the client's reading sets the pace.
                while (m_socket && m_socket->bytesToWrite() < 4 * chunk.size()) {
                    m_socket->write(chunk);
                    m_server->m_streamed += chunk.size();
                }
            };
            connect(m_socket, &QTcpSocket::bytesWritten, this, pump);
            pump();
        } else {
            // The timer is owned by the connection, so the trickle of one space every 50 ms stops
            // when the connection is deleted.
            auto* ticker = new QTimer(this);
            connect(ticker, &QTimer::timeout, this, [this] {
                if (m_socket) {
                    m_socket->write(" ");
                    ++m_server->m_streamed;
                }
            });
            ticker->start(50);
        }
    }

    void startStream(const ScriptedReply& reply)
    {
        // The body runs until the connection closes: nothing more is read from this client.
        m_broken = true;
        QByteArray text = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
        for (const auto& [name, value] : reply.headers)
            text += name + ": " + value + "\r\n";
        m_socket->write(text + "Connection: close\r\n\r\n");
        m_socket->flush();
        // The stream is parented to the connection and handed to onStream. Without onStream the
        // client gets the head only, and the connection stays open.
        auto* stream = new FakeStream(m_socket, this);
        if (reply.onStream)
            reply.onStream(stream);
    }

    FakeHttpServer* m_server;
    QPointer<QTcpSocket> m_socket;
    http_parser m_parser {};
    http_parser_settings m_settings {};
    RecordedRequest m_current;
    bool m_inValue = false;
    bool m_keepAlive = true;
    bool m_broken = false;
};

FakeStream::FakeStream(QTcpSocket* socket, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
{
    // m_ended makes closed fire at most once, whether the disconnect or the socket's destruction
    // comes first.
    const auto end = [this] {
        if (!std::exchange(m_ended, true))
            emit closed();
    };
    connect(socket, &QTcpSocket::disconnected, this, end);
    connect(socket, &QObject::destroyed, this, end);
}

void FakeStream::write(const QByteArray& bytes)
{
    // Writes after the socket disconnected or was deleted are dropped silently.
    if (!isOpen())
        return;
    m_socket->write(bytes);
    m_socket->flush();
}

void FakeStream::close()
{
    if (isOpen())
        m_socket->disconnectFromHost();
}

bool FakeStream::isOpen() const
{
    // Open only while the socket still exists and is connected.
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

FakeHttpServer::FakeHttpServer(QObject* parent)
    : FakeHttpServer(new QTcpServer, parent)
{
}

FakeHttpServer::FakeHttpServer(QTcpServer* server, QObject* parent)
    : QObject(parent)
    , m_server(server)
{
    // The server takes ownership of the QTcpServer, or of the QSslServer that FakeTlsServer passes
    // through this protected constructor.
    m_server->setParent(this);
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &FakeHttpServer::onNewConnection);
}

FakeHttpServer::~FakeHttpServer()
{
    // Aborts the remaining sockets before the child objects are torn down.
    dropConnections();
}

bool FakeHttpServer::listen()
{
    // Port 0 lets the system pick a free port; port() reports the one that was bound.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 FakeHttpServer::port() const
{
    return m_server->serverPort();
}

QString FakeHttpServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void FakeHttpServer::enqueue(ScriptedReply reply)
{
    m_queue.push_back(std::move(reply));
}

void FakeHttpServer::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

void FakeHttpServer::reset()
{
    // The accepted and streamed counters and any open connections are left as they are.
    m_queue.clear();
    m_handler = {};
    m_requests.clear();
}

void FakeHttpServer::dropConnections()
{
    // The list is copied and cleared first. Entries already deleted are null and skipped.
    const auto connections = m_connections;
    m_connections.clear();
    for (const QPointer<FakeConnection>& connection : connections) {
        if (connection)
            connection->drop();
    }
}

void FakeHttpServer::holdConnections()
{
    // While accepting is paused, the system still completes incoming TCP connects into the listen
    // backlog, but nothing reads them.
    m_server->pauseAccepting();
}

void FakeHttpServer::releaseConnections()
{
    m_server->resumeAccepting();
}

void FakeHttpServer::onNewConnection()
{
    // Drains every pending socket, since one signal may stand for several.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        ++m_accepted;
        m_connections.append(new FakeConnection(this, socket));
    }
}

ScriptedReply FakeHttpServer::replyFor(const RecordedRequest& request)
{
    if (!m_queue.empty()) {
        // The queued reply is moved out and popped, so each one answers exactly one request.
        ScriptedReply reply = std::move(m_queue.front());
        m_queue.pop_front();
        return reply;
    }
    if (m_handler)
        return m_handler(request);
    return ScriptedReply::json(404, R"({"error":"no scripted reply"})");
}

FakeTlsServer::FakeTlsServer(QObject* parent)
    : FakeHttpServer(new QSslServer, parent)
{
    // The cast holds because this constructor passed a QSslServer. The counter rises on every
    // handshake start, including ones that later fail.
    auto* tls = static_cast<QSslServer*>(server());
    connect(tls, &QSslServer::startedEncryptionHandshake, this, [this] { ++m_handshakes; });
    useTestCertificate(QStringLiteral("self_signed_a"));
}

void FakeTlsServer::setCertificate(const QSslCertificate& certificate, const QSslKey& key)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    // With VerifyNone the server requests no client certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    // A controller that changed its certificate does not resume the sessions it had.
    configuration.setSslOption(QSsl::SslOptionDisableSessionTickets, true);
    static_cast<QSslServer*>(server())->setSslConfiguration(configuration);
}

void FakeTlsServer::useTestCertificate(const QString& name)
{
    setCertificate(testCertificate(name), testKey(name));
}

QString FakeTlsServer::url() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(port());
}

QSslCertificate testCertificate(const QString& name)
{
    // Reads "tls/<name>.pem" through dataPath. A certificate that fails to parse is fatal.
    const QSslCertificate certificate(readFile(dataPath(QStringLiteral("tls/%1.pem").arg(name))), QSsl::Pem);
    if (certificate.isNull())
        qFatal("unreadable test certificate %s", qPrintable(name));
    return certificate;
}

QSslKey testKey(const QString& name)
{
    // The key is parsed as EC in PEM form; a key of any other algorithm comes out null and aborts
    // the run.
    const QSslKey key(readFile(dataPath(QStringLiteral("tls/%1.key").arg(name))), QSsl::Ec, QSsl::Pem);
    if (key.isNull())
        qFatal("unreadable test key %s", qPrintable(name));
    return key;
}

QString opensslFingerprint(const QString& name)
{
    const QList<QByteArray> lines = readFile(dataPath(QStringLiteral("tls/fingerprints.txt"))).split('\n');
    for (const QByteArray& line : lines) {
        // Each line is expected to hold "name fingerprint". simplified collapses tabs and repeated
        // spaces, lines with any other field count are skipped, and the first match wins.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 2 && fields[0] == name.toLatin1())
            return QString::fromLatin1(fields[1]);
    }
    // A name with no matching line ends the run.
    qFatal("no fingerprint for %s", qPrintable(name));
}

} // namespace testsupport
