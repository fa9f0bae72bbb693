// The journal event stream against a loopback server that streams comment lines as fast as the
// connection takes them: while the reader is busy elsewhere, what waits for it stays bounded.

#include "cloud/cloud_event_stream.h"
#include "cloud/cloud_http.h"
#include "support/run_task.h"
#include "support/spin_until.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace std::chrono_literals;
using testsupport::runTask;
using testsupport::spinUntil;

namespace {

// Answers one stream request with headers and then keeps the socket's send queue topped up with
// comment lines for as long as the connection stays open.
class FloodingServer : public QObject {
public:
    static constexpr qint64 chunk = 16 * 1024;

    FloodingServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                m_socket = socket;
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this] { onRequest(); });
                QObject::connect(socket, &QTcpSocket::bytesWritten, this, [this] { topUp(); });
                QObject::connect(socket, &QTcpSocket::disconnected, this, [this] { m_closed = true; });
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/stream").arg(m_server.serverPort())); }
    qint64 written() const { return m_written; }
    bool closed() const { return m_closed; }

private:
    void onRequest()
    {
        m_request += m_socket->readAll();
        if (m_started || !m_request.contains("\r\n\r\n"))
            return;
        m_started = true;
        m_socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-cache\r\n\r\n");
        topUp();
    }

    void topUp()
    {
        if (!m_started || !m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
            return;
        static const QByteArray lines = QByteArray(": keep-alive padding line\n").repeated(int(chunk / 26) + 1).left(chunk);
        while (m_socket->bytesToWrite() < chunk) {
            m_socket->write(lines);
            m_written += lines.size();
        }
    }

    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_request;
    bool m_started = false;
    bool m_closed = false;
    qint64 m_written = 0;
};

} // namespace

class CloudEventStreamTest : public QObject {
    Q_OBJECT

private slots:
    void aBusyReaderHoldsTheSenderBack()
    {
        FloodingServer server;
        QNetworkAccessManager manager;
        QNetworkRequest request(server.url());
        request.setRawHeader("Accept", "text/event-stream");
        QPointer<QNetworkReply> reply = manager.get(request);
        auto stream = std::make_shared<CloudEventStream>(std::make_shared<CloudHttp>(), reply, 5s, 5s);
        runTask(stream->ready());

        // The reader is away (a page read, say) while the server sends all it can; the wait is long
        // enough for an unbounded buffer to take in hundreds of megabytes.
        const qint64 before = server.written();
        QElapsedTimer away;
        away.start();
        while (away.elapsed() < 400)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QVERIFY(server.written() > before);

        const std::optional<QByteArray> first = runTask(stream->next());
        QVERIFY(first.has_value());
        QVERIFY(reply);
        const qint64 held = first->size() + reply->bytesAvailable();
        QVERIFY2(held <= CloudEventStream::readBufferSize + FloodingServer::chunk, QByteArray::number(held).constData());

        // Released, it reads on: the server gets to send well past what was held.
        const qint64 released = server.written();
        qint64 read = 0;
        while (read < 4 * CloudEventStream::backlogLimit) {
            const std::optional<QByteArray> more = runTask(stream->next());
            QVERIFY(more.has_value());
            read += more->size();
        }
        QVERIFY(server.written() > released);
        stream.reset();
        QVERIFY(spinUntil([&] { return server.closed(); }));
    }
};

QTEST_GUILESS_MAIN(CloudEventStreamTest)
#include "tst_cloud_event_stream.moc"
