#include "cloud/cloud_event_stream.h"

#include "api/http_transport.h"
#include "async/timeout_failure.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_http.h"

#include <QNetworkReply>

CloudEventStream::CloudEventStream(std::shared_ptr<CloudHttp> client, QNetworkReply* reply,
    std::chrono::milliseconds headerLimit, std::chrono::milliseconds idleLimit)
    : m_client(std::move(client))
    , m_reply(reply)
    , m_idleLimit(idleLimit)
    , m_context(std::make_unique<QObject>())
{
    // A coarse timer may fire up to 5% early; a limit must not end before its time.
    for (QTimer* timer : { &m_headerTimer, &m_idleTimer }) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    QObject::connect(&m_headerTimer, &QTimer::timeout, m_context.get(), [this] { endWith(Ending::headerTimeout); });
    QObject::connect(&m_idleTimer, &QTimer::timeout, m_context.get(), [this] { endWith(Ending::idleTimeout); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, m_context.get(), [this] {
        if (m_headers)
            return;
        m_headers = true;
        m_headerTimer.stop();
        m_idleTimer.start(m_idleLimit);
        wake();
    });
    // The bytes stay in the reply until next() takes them: once its read buffer is full Qt stops
    // reading the socket, and TCP holds the sender back.
    reply->setReadBufferSize(readBufferSize);
    QObject::connect(reply, &QNetworkReply::readyRead, m_context.get(), [this] {
        if (m_reply->bytesAvailable() > backlogLimit) {
            endWith(Ending::tooLarge);
            return;
        }
        if (m_headers)
            m_idleTimer.start(m_idleLimit);
        wake();
    });
    QObject::connect(reply, &QNetworkReply::finished, m_context.get(), [this] {
        m_finished = true;
        m_headerTimer.stop();
        m_idleTimer.stop();
        wake();
    });
    m_headerTimer.start(headerLimit);
}

CloudEventStream::~CloudEventStream()
{
    // Nothing may call back into this object while it goes.
    m_context.reset();
    if (m_reply) {
        // A reply refused at its headers carries its error already; deleting it ends it as well.
        if (!m_reply->isFinished() && m_reply->error() == QNetworkReply::NoError)
            m_reply->abort();
        m_reply->deleteLater();
    }
    m_client->close();
}

void CloudEventStream::wake()
{
    if (!m_waiter)
        return;
    QMetaObject::invokeMethod(
        m_context.get(),
        [this] {
            if (auto handle = std::exchange(m_waiter, {}))
                handle.resume();
        },
        Qt::QueuedConnection);
}

void CloudEventStream::endWith(Ending ending)
{
    if (m_finished || m_ending != Ending::none)
        return;
    m_ending = ending;
    if (m_reply)
        m_reply->abort();
    wake();
}

void CloudEventStream::abort()
{
    endWith(Ending::aborted);
}

void CloudEventStream::throwEnding() const
{
    switch (m_ending) {
    case Ending::headerTimeout:
    case Ending::idleTimeout:
        throw TimeoutFailure();
    case Ending::aborted:
        throw ClientClosed();
    case Ending::tooLarge:
        throw CloudException(QStringLiteral("journal_stream_too_large"));
    case Ending::none:
        break;
    }
    if (!m_reply)
        throw ClientClosed();
    throw TransportFailure(m_reply->errorString());
}

QCoro::Task<> CloudEventStream::ready()
{
    while (!m_headers && !m_finished && m_ending == Ending::none)
        co_await Wait { this };
    if (m_ending != Ending::none)
        throwEnding();
    // A transport error wins over any status the reply may show.
    const int error = m_reply ? int(m_reply->error()) : 0;
    if (error >= 1 && error <= 199)
        throwEnding();
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throwEnding();
    if (status.toInt() != 200)
        throw CloudException::http(status.toInt());
    const QByteArray type = m_reply->rawHeader("Content-Type").toLower();
    if (!type.startsWith("text/event-stream"))
        throw CloudException(QStringLiteral("invalid_journal_stream"));
}

QCoro::Task<std::optional<QByteArray>> CloudEventStream::next()
{
    for (;;) {
        if (m_ending != Ending::none)
            throwEnding();
        // A reply that failed has dropped its bytes already; a finished one keeps the rest readable.
        if (m_reply && m_reply->bytesAvailable() > 0)
            co_return m_reply->readAll();
        if (m_finished) {
            const int error = m_reply ? int(m_reply->error()) : 0;
            if (error >= 1 && error <= 199)
                throwEnding();
            co_return std::nullopt;
        }
        co_await Wait { this };
    }
}
