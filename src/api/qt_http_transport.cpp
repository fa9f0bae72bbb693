#include "api/qt_http_transport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

namespace {

// What Qt's network thread may read ahead of the body taken so far.
constexpr qint64 kReadBufferBytes = 64 * 1024;

QNetworkRequest networkRequest(const HttpRequest& request)
{
    QNetworkRequest result(request.url);
    // A redirect must never carry the API key or a session to another address.
    result.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The console session is carried by hand for one call; a jar would send it along on every request.
    result.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    result.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    result.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    result.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    for (const auto& [name, value] : request.headers)
        result.setRawHeader(name, value);
    return result;
}

} // namespace

QtHttpTransport::QtHttpTransport(std::shared_ptr<CertificatePin> pin, std::chrono::milliseconds connectTimeout,
    std::chrono::milliseconds inactivityTimeout, std::chrono::milliseconds overallTimeout)
    : m_pin(pin ? std::move(pin) : std::make_shared<CertificatePin>())
    , m_connectTimeout(connectTimeout)
    , m_inactivityTimeout(inactivityTimeout)
    , m_overallTimeout(overallTimeout)
    , m_manager(new QNetworkAccessManager)
{
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QObject::connect(m_manager, &QNetworkAccessManager::sslErrors, m_manager,
        [this](QNetworkReply* reply, const QList<QSslError>& errors) { onSslErrors(reply, errors); });
    QObject::connect(
        m_manager, &QNetworkAccessManager::encrypted, m_manager, [this](QNetworkReply* reply) { onEncrypted(reply); });
}

QtHttpTransport::~QtHttpTransport()
{
    // Every request in flight holds its transport, so none is left here.
    m_closed = true;
    delete m_manager.data();
}

void QtHttpTransport::onSslErrors(QNetworkReply* reply, const QList<QSslError>& errors)
{
    // Decided at once: Qt's network thread blocks on this call, so nothing may wait here.
    m_metPin.insert(reply);
    QSslCertificate leaf = reply->sslConfiguration().peerCertificate();
    for (auto it = errors.begin(); leaf.isNull() && it != errors.end(); ++it)
        leaf = it->certificate();
    if (leaf.isNull())
        return;
    // Without ignoring, the handshake fails before any byte of the request is sent. Only these errors
    // (each names its certificate) are ignored: Qt keeps an "ignore everything" on the connection
    // channel and would then let a later connection with another certificate through unasked.
    if (m_pin->accept(leaf))
        reply->ignoreSslErrors(errors);
}

void QtHttpTransport::onEncrypted(QNetworkReply* reply)
{
    // Each new connection's handshake ends here, after its certificate errors (if any) were decided.
    // Without errors the system trusted the certificate: the pin records it, so that a later
    // untrusted certificate for this controller is checked against it instead of being pinned anew.
    if (m_metPin.contains(reply))
        return;
    const QSslCertificate leaf = reply->sslConfiguration().peerCertificate();
    if (!leaf.isNull())
        m_pin->recordTrusted(leaf);
}

QCoro::Task<HttpResponse> QtHttpTransport::send(HttpRequest request)
{
    auto self = shared_from_this();
    if (m_closed || !m_manager)
        throw ClientClosed();

    // Qt 6.4 never emits requestSent for an empty upload buffer, which would leave the connect
    // limit running for the whole request: send body-less requests without a buffer.
    QNetworkReply* reply = request.body.isEmpty()
        ? m_manager->sendCustomRequest(networkRequest(request), request.method)
        : m_manager->sendCustomRequest(networkRequest(request), request.method, request.body);
    AbortReason reason = AbortReason::none;
    m_inFlight.add(reply, &reason);
    auto abortFor = [reply, &reason](AbortReason why) {
        if (reason == AbortReason::none)
            reason = why;
        reply->abort();
    };

    // Qt has no connect time-out: this one stops once the request is on the wire.
    QTimer connectTimer;
    connectTimer.setSingleShot(true);
    connectTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&connectTimer, &QTimer::timeout, reply, [&] { abortFor(AbortReason::connectTimeout); });
    QObject::connect(reply, &QNetworkReply::requestSent, &connectTimer, &QTimer::stop);
    connectTimer.start(m_connectTimeout);

    QTimer inactivityTimer;
    inactivityTimer.setSingleShot(true);
    QObject::connect(&inactivityTimer, &QTimer::timeout, reply, [&] { abortFor(AbortReason::inactivity); });
    auto activity = [&inactivityTimer] { inactivityTimer.start(); };
    for (auto signal : { &QNetworkReply::requestSent, &QNetworkReply::metaDataChanged, &QNetworkReply::encrypted,
             &QNetworkReply::socketStartedConnecting })
        QObject::connect(reply, signal, &inactivityTimer, activity);
    QObject::connect(reply, &QNetworkReply::readyRead, &inactivityTimer, activity);
    QObject::connect(reply, &QNetworkReply::uploadProgress, &inactivityTimer, activity);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &inactivityTimer, activity);
    inactivityTimer.setInterval(m_inactivityTimeout);
    inactivityTimer.start();

    QTimer deadlineTimer;
    deadlineTimer.setSingleShot(true);
    // A coarse timer may fire up to 5% early; a deadline must not end before its time.
    deadlineTimer.setTimerType(Qt::PreciseTimer);
    const AbortReason deadlineReason = request.timeout ? AbortReason::deadline : AbortReason::overall;
    QObject::connect(&deadlineTimer, &QTimer::timeout, reply, [&] { abortFor(deadlineReason); });
    deadlineTimer.start(request.timeout.value_or(m_overallTimeout));

    // The body is cut off as it arrives, before it is all in memory. Qt's network thread reads only
    // while the reply's own buffer has room, and the body is taken from it into a capped one here:
    // unbounded, that thread would go on reading an aborted endless reply at full speed, and closing
    // the client would then wait seconds for it. The guard lives in this frame, so the reply's later
    // signals reach nothing of it.
    reply->setReadBufferSize(kReadBufferBytes);
    QByteArray body;
    QObject sizeGuard;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &sizeGuard, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxReplyBytes)
            abortFor(AbortReason::tooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &sizeGuard, [&] {
        if (reason != AbortReason::none)
            return;
        body += reply->readAll();
        if (body.size() > maxReplyBytes)
            abortFor(AbortReason::tooLarge);
    });

    co_await qCoro(reply).waitForFinished();

    m_inFlight.remove(reply);
    m_metPin.remove(reply);
    connectTimer.stop();
    inactivityTimer.stop();
    deadlineTimer.stop();
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply, [](QNetworkReply* r) { r->deleteLater(); });

    // A transport error wins over any status: a reply cut off mid-body reports status 200 with an
    // empty body, which must never read as an empty answer.
    const int error = reply->error();
    if (error >= 1 && error <= 199) {
        switch (reason) {
        case AbortReason::deadline:
            throw TimeoutFailure();
        case AbortReason::closed:
            throw ClientClosed();
        case AbortReason::connectTimeout:
            throw TransportFailure(QStringLiteral("Connection timed out"));
        case AbortReason::inactivity:
            throw TransportFailure(QStringLiteral("The server stopped answering"));
        case AbortReason::overall:
            throw TransportFailure(QStringLiteral("The server took too long to answer"));
        case AbortReason::tooLarge:
            throw TransportFailure(QStringLiteral("The reply is too large"));
        case AbortReason::none:
            break;
        }
        if (m_closed)
            throw ClientClosed();
        throw TransportFailure(reply->errorString());
    }
    // Qt reports 401 and 404 as errors too, but with status and body in place: the status is the answer.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw TransportFailure(reply->errorString());

    HttpResponse response;
    response.status = status.toInt();
    for (const auto& [name, value] : reply->rawHeaderPairs())
        response.headers.append({ name, value });
    body += reply->readAll();
    if (body.size() > maxReplyBytes)
        throw TransportFailure(QStringLiteral("The reply is too large"));
    response.body = std::move(body);
    co_return response;
}

void QtHttpTransport::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_inFlight.markClosed();
    if (!m_manager)
        return;
    // The waiting operations resume with their failure on the next turn of the event loop, not inside
    // close(): the caller finishes what it was doing before their failure handlers run.
    QTimer::singleShot(0, m_manager, [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->abortAll();
    });
}

void QtHttpTransport::abortAll()
{
    m_inFlight.abortAll();
    if (m_manager)
        m_manager->deleteLater();
}
