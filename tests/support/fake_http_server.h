#pragma once

// In-process HTTP/1.1 servers on 127.0.0.1 for tests: scripted replies, a log of every request and
// faults (delay, hang, reset, garbage, a reply cut off inside its body). FakeTlsServer serves the
// same over TLS with a certificate that can be swapped while it runs.

#include "api/http_transport.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QUrlQuery>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace testsupport {

struct RecordedRequest {
    QByteArray method;
    QByteArray target; // path and query as sent
    HttpHeaders headers; // in the order received
    QByteArray body;

    // The first header of that name, case-insensitive.
    std::optional<QByteArray> header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const { return header(name).has_value(); }
    QByteArray path() const; // target without the query
    QUrlQuery query() const;
};

class FakeStream;

struct ScriptedReply {
    // Answers a deferred request later, once; after the client went away it does nothing.
    using Responder = std::function<void(ScriptedReply)>;

    enum class Action {
        respond,
        hang, // read the request, never answer
        reset, // close the connection with a TCP reset
        garbage, // answer bytes that are not HTTP, then close
        stallMidBody, // status, headers and half the body, then silence
        closeMidBody, // status, headers and half the body, then close
        stream, // status and headers without a length, then whatever onStream's stream writes
        deferred, // no answer until onDefer's responder is called
        endlessBody, // status and headers without a length, then body bytes as fast as they are taken
        trickleBody, // status and headers without a length, then one body byte every 50 ms
    };

    int status = 200;
    HttpHeaders headers; // repeated names allowed ("Set-Cookie")
    QByteArray body;
    Action action = Action::respond;
    std::chrono::milliseconds delay { 0 }; // before the action
    std::function<void(FakeStream*)> onStream; // for Action::stream
    std::function<void(Responder)> onDefer; // for Action::deferred

    // A JSON reply ("Content-Type: application/json" plus the given headers).
    static ScriptedReply json(int status, QByteArray body, HttpHeaders headers = {});
    static ScriptedReply fault(Action action);
    ScriptedReply& after(std::chrono::milliseconds wait)
    {
        delay = wait;
        return *this;
    }
};

class FakeConnection;

// The body of a streamed answer ("Connection: close", no length): written and flushed as the test
// goes, ended by close(). It lives as long as its connection; hold it in a QPointer.
class FakeStream : public QObject {
    Q_OBJECT
public:
    explicit FakeStream(QTcpSocket* socket, QObject* parent);

    void write(const QByteArray& bytes);
    void close();
    bool isOpen() const;

signals:
    // The connection ended, by close() or because the client went away.
    void closed();

private:
    QPointer<QTcpSocket> m_socket;
    bool m_ended = false;
};

class FakeHttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<ScriptedReply(const RecordedRequest&)>;

    explicit FakeHttpServer(QObject* parent = nullptr);
    ~FakeHttpServer() override;

    // Binds 127.0.0.1 on a free port.
    bool listen();
    quint16 port() const;
    // "http://127.0.0.1:<port>".
    virtual QString url() const;

    // Replies are taken from the queue first, in order; when it is empty the handler answers;
    // without a handler the answer is 404 {"error":"no scripted reply"}.
    void enqueue(ScriptedReply reply);
    void setHandler(Handler handler);
    // Forgets the queued replies, the handler and the request log.
    void reset();

    const QList<RecordedRequest>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // TCP connections that reached HTTP (after a TLS handshake, for the TLS server).
    int connectionsAccepted() const { return m_accepted; }
    // Body bytes written by endlessBody and trickleBody replies.
    qint64 streamedBytes() const { return m_streamed; }
    // Closes every open connection (a client must connect anew).
    void dropConnections();
    // From holdConnections() on, new connections wait in the listen queue, their requests unread
    // and unlogged, until releaseConnections(): a service slow to take up what was sent already.
    void holdConnections();
    void releaseConnections();

signals:
    void requestReceived();

protected:
    FakeHttpServer(QTcpServer* server, QObject* parent);
    QTcpServer* server() const { return m_server; }

private:
    friend class FakeConnection;
    void onNewConnection();
    ScriptedReply replyFor(const RecordedRequest& request);

    QTcpServer* m_server;
    std::deque<ScriptedReply> m_queue;
    Handler m_handler;
    QList<RecordedRequest> m_requests;
    QList<QPointer<FakeConnection>> m_connections;
    int m_accepted = 0;
    qint64 m_streamed = 0;
};

class FakeTlsServer : public FakeHttpServer {
    Q_OBJECT
public:
    // Starts with the committed certificate "self_signed_a".
    explicit FakeTlsServer(QObject* parent = nullptr);

    // Applies to connections accepted from now on ("the controller changed its certificate");
    // call dropConnections() too so that a kept-alive connection does not hide the change.
    void setCertificate(const QSslCertificate& certificate, const QSslKey& key);
    // A committed certificate by name: "self_signed_a", "self_signed_b", "trusted_leaf".
    void useTestCertificate(const QString& name);
    // "https://127.0.0.1:<port>".
    QString url() const override;
    // TLS handshakes begun, including those the client refused.
    int handshakesStarted() const { return m_handshakes; }

private:
    int m_handshakes = 0;
};

// The committed test certificates under tests/data/tls.
QSslCertificate testCertificate(const QString& name);
QSslKey testKey(const QString& name);
// The SHA-256 fingerprint that the openssl command computed for it (lower-case hex).
QString opensslFingerprint(const QString& name);

} // namespace testsupport
