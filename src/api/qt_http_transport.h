#pragma once

#include "api/certificate_pin.h"
#include "api/http_transport.h"

#include <QHash>
#include <QPointer>

#include <chrono>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSslError;

// The client's own HTTP client over QNetworkAccessManager. One manager per transport, because Qt
// shares connections per host inside a manager and a connection accepted under one pin must never
// serve another client. No cookie jar, no cache, no redirects followed; untrusted certificates go to
// the pin. Hold it in a std::shared_ptr: a request in flight keeps its transport alive.
class QtHttpTransport : public HttpTransport, public std::enable_shared_from_this<QtHttpTransport> {
public:
    // connectTimeout runs until the request is on the wire; inactivityTimeout fails a request that sees
    // no byte move for that long (a server that accepts and never answers).
    explicit QtHttpTransport(std::shared_ptr<CertificatePin> pin,
        std::chrono::milliseconds connectTimeout = std::chrono::seconds(10),
        std::chrono::milliseconds inactivityTimeout = std::chrono::seconds(30));
    ~QtHttpTransport() override;

    QtHttpTransport(const QtHttpTransport&) = delete;
    QtHttpTransport& operator=(const QtHttpTransport&) = delete;

    QCoro::Task<HttpResponse> send(HttpRequest request) override;
    void close() override;

    const std::shared_ptr<CertificatePin>& pin() const { return m_pin; }

    enum class AbortReason { none, connectTimeout, inactivity, deadline, closed };

private:
    void onSslErrors(QNetworkReply* reply, const QList<QSslError>& errors);
    void abortAll();

    std::shared_ptr<CertificatePin> m_pin;
    std::chrono::milliseconds m_connectTimeout;
    std::chrono::milliseconds m_inactivityTimeout;
    QPointer<QNetworkAccessManager> m_manager;
    // Each in-flight reply with the abort reason that lives in its request's coroutine frame.
    QHash<QNetworkReply*, AbortReason*> m_inFlight;
    bool m_closed = false;
};
