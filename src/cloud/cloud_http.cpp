#include "cloud/cloud_http.h"

#include "api/json_format_error.h"
#include "cloud/cloud_event_stream.h"
#include "cloud/cloud_exception.h"
#include "models/errors.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

namespace {

QNetworkRequest networkRequest(const QUrl& url, const QString& token, bool withBody)
{
    QNetworkRequest result(url);
    // A redirect must never carry a bearer token to another address.
    result.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    result.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    result.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    result.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    result.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    if (!token.isEmpty())
        result.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    if (withBody)
        result.setRawHeader("Content-Type", "application/json; charset=utf-8");
    return result;
}

Json parseReply(const QByteArray& body)
{
    if (body.isEmpty())
        return Json::object();
    Json value;
    try {
        // Any server an invitation names can answer: nesting and numbers out of range included.
        value = json::parseDocument(std::string_view(body.constData(), size_t(body.size())));
    } catch (const json::SyntaxError& error) {
        // nlohmann's own message quotes the text near the fault, which may be a secret.
        throw JsonFormatError(QStringLiteral("The reply is not valid JSON (at byte %1)").arg(error.byte()));
    }
    if (!value.is_object())
        throw TypeError("The reply is not a JSON object");
    return value;
}

} // namespace

CloudHttp::CloudHttp(std::chrono::milliseconds limit)
    : m_limit(limit)
    , m_manager(new QNetworkAccessManager)
{
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

CloudHttp::~CloudHttp()
{
    // Every call in flight holds its client, so none is left here.
    m_closed = true;
    delete m_manager.data();
}

QCoro::Task<Json> CloudHttp::request(QByteArray method, QUrl url, QString token, std::optional<Json> body)
{
    auto self = shared_from_this();
    if (m_closed || !m_manager)
        throw ClientClosed();

    const QNetworkRequest request = networkRequest(url, token, body.has_value());
    // Without a body no upload buffer at all: Qt would otherwise announce an empty one.
    QNetworkReply* reply = body ? m_manager->sendCustomRequest(request, method, QByteArray::fromStdString(body->dump()))
                                : m_manager->sendCustomRequest(request, method);
    AbortReason reason = AbortReason::none;
    m_inFlight.add(reply, &reason);
    auto abortFor = [reply, &reason](AbortReason why) {
        if (reason == AbortReason::none)
            reason = why;
        reply->abort();
    };

    // The bytes are taken as they arrive so that a body over the limit is stopped, not buffered.
    QByteArray received;
    const QMetaObject::Connection reading
        = QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, &received, abortFor] {
              received += reply->readAll();
              if (received.size() > replyLimit)
                  abortFor(AbortReason::tooLarge);
          });

    QTimer deadline;
    deadline.setSingleShot(true);
    // A coarse timer may fire up to 5% early; a deadline must not end before its time.
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, reply, [abortFor] { abortFor(AbortReason::deadline); });
    deadline.start(m_limit);

    co_await qCoro(reply).waitForFinished();

    m_inFlight.remove(reply);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply, [](QNetworkReply* r) { r->deleteLater(); });
    QObject::disconnect(reading);
    if (reason == AbortReason::none && reply->error() == QNetworkReply::NoError)
        received += reply->readAll();
    if (reason == AbortReason::none && received.size() > replyLimit)
        reason = AbortReason::tooLarge;

    switch (reason) {
    case AbortReason::deadline:
        throw TimeoutFailure();
    case AbortReason::tooLarge:
        throw CloudException(QStringLiteral("response_too_large"));
    case AbortReason::closed:
        throw ClientClosed();
    case AbortReason::none:
        break;
    }
    // A transport error wins over any status: a reply cut off mid-body reports status 200 with an
    // empty body, which must never read as an empty answer.
    const int error = reply->error();
    if (error >= 1 && error <= 199) {
        if (m_closed)
            throw ClientClosed();
        throw TransportFailure(reply->errorString());
    }
    // Qt reports 401 and 404 as errors too, but with status and body in place: the status is the answer.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw TransportFailure(reply->errorString());
    if (status.toInt() < 200 || status.toInt() > 299)
        throw CloudException::http(status.toInt());
    co_return parseReply(received);
}

void CloudHttp::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_inFlight.markClosed();
    if (!m_manager)
        return;
    // The waiting calls resume with their failure on the next turn of the event loop, not inside
    // close(): the caller finishes what it was doing before their failure handlers run.
    QTimer::singleShot(0, m_manager, [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->abortAll();
    });
}

void CloudHttp::abortAll()
{
    m_inFlight.abortAll();
    if (m_manager)
        m_manager->deleteLater();
}

std::shared_ptr<CloudEventStream> CloudHttp::openStream(
    QUrl url, QString token, std::chrono::milliseconds headerLimit, std::chrono::milliseconds idleLimit)
{
    auto client = std::make_shared<CloudHttp>();
    QNetworkRequest request = networkRequest(url, QString(), false);
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setRawHeader("Accept", "text/event-stream");
    QNetworkReply* reply = client->m_manager->get(request);
    return std::make_shared<CloudEventStream>(std::move(client), reply, headerLimit, idleLimit);
}
