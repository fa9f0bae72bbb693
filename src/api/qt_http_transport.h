#pragma once

#include "api/certificate_pin.h"
#include "api/http_transport.h"
#include "api/in_flight_replies.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <chrono>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSslError;

// The client's own HTTP client over QNetworkAccessManager. One manager per transport, because Qt
// shares connections per host inside a manager and a connection accepted under one pin must never
// serve another client. No cookie jar, no cache, no redirects followed; every certificate goes to the
// pin, untrusted ones to be checked, trusted ones to be recorded. Hold it in a std::shared_ptr: a request in flight
// keeps its transport alive.
class QtHttpTransport : public HttpTransport, public std::enable_shared_from_this<QtHttpTransport> {
public:
    // The largest reply body kept; a larger one is aborted as it arrives. The largest legitimate
    // reply, a page of 1000 vouchers, is about 250 KB.
    static constexpr qint64 maxReplyBytes = 8 * 1024 * 1024;

    // connectTimeout runs until the request is on the wire; inactivityTimeout fails a request that sees
    // no byte move for that long (a server that accepts and never answers); overallTimeout bounds a
    // request without a deadline of its own (a server that trickles bytes forever). The last two fail
    // with TransportFailure, a request's own deadline with TimeoutFailure.
    explicit QtHttpTransport(std::shared_ptr<CertificatePin> pin,
        std::chrono::milliseconds connectTimeout = std::chrono::seconds(10),
        std::chrono::milliseconds inactivityTimeout = std::chrono::seconds(30),
        std::chrono::milliseconds overallTimeout = std::chrono::seconds(60));
    ~QtHttpTransport() override;

    QtHttpTransport(const QtHttpTransport&) = delete;
    QtHttpTransport& operator=(const QtHttpTransport&) = delete;

    QCoro::Task<HttpResponse> send(HttpRequest request) override;
    void close() override;

    const std::shared_ptr<CertificatePin>& pin() const { return m_pin; }

    enum class AbortReason { none, connectTimeout, inactivity, overall, deadline, tooLarge, closed };

private:
    void onSslErrors(QNetworkReply* reply, const QList<QSslError>& errors);
    void onEncrypted(QNetworkReply* reply);
    void abortAll();

    std::shared_ptr<CertificatePin> m_pin;
    std::chrono::milliseconds m_connectTimeout;
    std::chrono::milliseconds m_inactivityTimeout;
    std::chrono::milliseconds m_overallTimeout;
    QPointer<QNetworkAccessManager> m_manager;
    InFlightReplies<AbortReason> m_inFlight;
    // In-flight replies whose handshake met a certificate the system does not trust.
    QSet<QNetworkReply*> m_metPin;
    bool m_closed = false;
};
