#pragma once

#include "async/timeout_failure.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <utility>

// The one seam between the controller client and the network: the real client speaks through
// QtHttpTransport, the scenario driver and unit tests through a FunctionTransport.

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers; // sent in this order, names as written
    QByteArray body;
    // A total deadline for this one request; when it passes, send fails with TimeoutFailure.
    std::optional<std::chrono::milliseconds> timeout;
};

struct HttpResponse {
    int status = 0;
    HttpHeaders headers;
    QByteArray body;

    // Case-insensitive; repeated headers joined like Qt does: "Set-Cookie" with "\n", others with ", ".
    std::optional<QByteArray> header(QByteArrayView name) const;
    bool isSuccess() const { return status >= 200 && status <= 299; }
};

// A connection-level failure: refused or reset connection, unknown host, TLS handshake failure, the
// connect or inactivity time-out, or a reply that is not HTTP. The client reports it as unreachable.
class TransportFailure : public std::runtime_error {
public:
    explicit TransportFailure(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// The transport was closed before or while the request ran.
class ClientClosed : public std::runtime_error {
public:
    ClientClosed();
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // Returns the answer whatever its status; throws TransportFailure, TimeoutFailure or ClientClosed.
    virtual QCoro::Task<HttpResponse> send(HttpRequest request) = 0;
    // Fails every later request with ClientClosed, and those in flight soon after (not from inside close()).
    virtual void close() = 0;
};
