#pragma once

#include "api/http_transport.h"
#include "api/in_flight_replies.h"
#include "models/json_read.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class CloudEventStream;
class QNetworkAccessManager;
class QNetworkReply;

// The cloud sync service's own HTTP client: one exchange per call, JSON in and out. Unlike the
// controller's transport it trusts only what the platform trusts (no sslErrors handler, so an unknown
// certificate fails the call before any byte of the request is sent), follows no redirect, keeps no
// cookie and no cache, and never retries. Hold it in a std::shared_ptr: a call in flight keeps its
// client alive.
//
// Failures: TimeoutFailure when the total limit passes, CloudException("response_too_large") for a
// body over replyLimit bytes, ClientClosed after close(), TransportFailure for connection and TLS
// failures, CloudException::http(status) for any status outside 200-299 (3xx included),
// JsonFormatError for a body that is not JSON, TypeError for JSON that is not an object. No failure
// text carries the URL, a header or the body.
class CloudHttp : public std::enable_shared_from_this<CloudHttp> {
public:
    static constexpr std::chrono::milliseconds defaultLimit { 10000 };
    static constexpr qsizetype replyLimit = 1'500'000;

    // limit covers the whole exchange: sending, reading the body and parsing it.
    explicit CloudHttp(std::chrono::milliseconds limit = defaultLimit);
    ~CloudHttp();

    CloudHttp(const CloudHttp&) = delete;
    CloudHttp& operator=(const CloudHttp&) = delete;

    // Sends "Authorization: Bearer <token>" only for a non-empty token, and a body as compact JSON in
    // its key order. An empty 2xx body gives an empty object.
    QCoro::Task<Json> request(QByteArray method, QUrl url, QString token, std::optional<Json> body);
    // Fails every later call with ClientClosed, and the calls in flight on the next turn of the event
    // loop (not from inside close()).
    void close();
    bool isClosed() const { return m_closed; }

    // A server-sent event stream at url over a new client for this stream alone. It sends
    // "Authorization: Bearer <token>" always and "Accept: text/event-stream", and follows no
    // redirect; see CloudEventStream for its limits and failures.
    static std::shared_ptr<CloudEventStream> openStream(
        QUrl url, QString token, std::chrono::milliseconds headerLimit, std::chrono::milliseconds idleLimit);

    enum class AbortReason { none, deadline, tooLarge, closed };

private:
    void abortAll();

    std::chrono::milliseconds m_limit;
    QPointer<QNetworkAccessManager> m_manager;
    InFlightReplies<AbortReason> m_inFlight;
    bool m_closed = false;
};
