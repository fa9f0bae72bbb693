#pragma once

// A deferred in-memory controller behind the client factory: clients made by factory() speak to it
// through a transport of its own. Replies are scripted per host and path; a held path keeps its
// requests waiting until the test releases it, so a test decides where operations interleave.

#include "api/client_factory.h"
#include "api/http_transport.h"
#include "support/gate.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace testsupport {

class FakeController {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        bool connectionFailure = false; // a refused connection instead of an answer

        static Reply json(int status, QByteArray body) { return Reply { status, std::move(body), false }; }
        static Reply unreachable() { return Reply { 0, {}, true }; }
    };

    // Paths are given without the integration prefix: "/sites" is the integration API's sites,
    // "/proxy/info" the voucher proxy's own endpoint.
    void on(const QString& host, const QString& path, Reply reply);
    // A reply for one method only ("POST"); it wins over the path's reply for any method.
    void on(const QString& host, const QByteArray& method, const QString& path, Reply reply);
    // Answers host+path by calling the responder with each request (it takes precedence over on()).
    using Responder = std::function<Reply(const HttpRequest&)>;
    void respond(const QString& host, const QString& path, Responder responder);
    // Typical set-ups: a plain controller with these sites (no proxy endpoints).
    void controllerWithSites(const QString& host, const QList<QPair<QString, QString>>& idAndName);

    // Requests for host+path wait from now until release (or releaseAll).
    void hold(const QString& host, const QString& path);
    void release(const QString& host, const QString& path);
    void releaseAll();
    // Requests waiting behind a hold.
    int waiting() const { return m_waiting; }

    // TLS as the controller presents it: an untrusted certificate with this fingerprint, checked
    // against the client's pin before any request is answered or logged.
    void presentCertificate(const QString& host, const QString& fingerprint);

    // The next factory call throws std::runtime_error (an address that cannot be a URL).
    void failNextFactoryCall() { m_failFactory = true; }

    ClientFactory factory();

    // "GET c1 /sites", in arrival order; requests refused by the pin do not appear.
    QStringList requests;
    // The requests themselves (method, URL, headers, body), in the same order.
    QList<HttpRequest> received;
    // Every client made, in order.
    QList<std::shared_ptr<UnifiClient>> clients;
    // The pins the factory was given, in order (nullptr when none).
    QList<std::shared_ptr<CertificatePin>> pins;

private:
    class Transport;
    friend class Transport;
    QCoro::Task<HttpResponse> answer(HttpRequest request, std::shared_ptr<CertificatePin> pin, Transport* transport);
    static QString key(const QString& host, const QString& path) { return host + QLatin1Char(' ') + path; }

    QHash<QString, Reply> m_replies;
    QHash<QString, Responder> m_responders;
    QHash<QString, std::shared_ptr<Gate>> m_holds;
    QHash<QString, QString> m_certificates;
    int m_waiting = 0;
    bool m_failFactory = false;
};

} // namespace testsupport
