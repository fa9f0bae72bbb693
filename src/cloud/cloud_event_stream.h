#pragma once

#include <QByteArray>
#include <QPointer>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>

class CloudHttp;
class QNetworkReply;

// One long-lived server-sent event stream of the cloud service, made by CloudHttp::openStream with
// a client of its own that is closed when the stream object goes, however the stream ended. The
// body has no size limit, but what waits for the reader is bounded: the reply reads at most
// readBufferSize ahead, so TCP holds a fast sender back while the reader is busy elsewhere, and a
// backlog over backlogLimit (a transport that ignores the read buffer) ends the stream. Hold it in a
// std::shared_ptr and use it from one coroutine at a time.
class CloudEventStream {
public:
    static constexpr qint64 readBufferSize = 64 * 1024;
    static constexpr qint64 backlogLimit = 1024 * 1024;

    CloudEventStream(std::shared_ptr<CloudHttp> client, QNetworkReply* reply, std::chrono::milliseconds headerLimit,
        std::chrono::milliseconds idleLimit);
    ~CloudEventStream();

    CloudEventStream(const CloudEventStream&) = delete;
    CloudEventStream& operator=(const CloudEventStream&) = delete;

    // Waits for the headers. TimeoutFailure when they take longer than the header limit,
    // TransportFailure when the connection fails, CloudException::http unless the status is exactly
    // 200 (a redirect is not followed), "invalid_journal_stream" unless the content type is
    // "text/event-stream".
    QCoro::Task<> ready();
    // The next bytes of the body, none at its clean end (the service closed the stream).
    // TimeoutFailure when no byte came within the idle limit, TransportFailure when the connection
    // broke, ClientClosed after abort(), CloudException("journal_stream_too_large") when more than
    // backlogLimit bytes waited for the reader.
    QCoro::Task<std::optional<QByteArray>> next();
    // Ends the stream at once; a waiting call resumes on the next turn of the event loop.
    void abort();

private:
    enum class Ending { none, headerTimeout, idleTimeout, aborted, tooLarge };

    struct Wait {
        CloudEventStream* stream;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { stream->m_waiter = handle; }
        void await_resume() const noexcept { }
    };

    void wake();
    void endWith(Ending ending);
    [[noreturn]] void throwEnding() const;

    std::shared_ptr<CloudHttp> m_client;
    QPointer<QNetworkReply> m_reply;
    std::chrono::milliseconds m_idleLimit;
    // Resumes a waiting call from the event loop, never from inside a signal of the reply or a timer.
    std::unique_ptr<QObject> m_context;
    QTimer m_headerTimer;
    QTimer m_idleTimer;
    std::coroutine_handle<> m_waiter;
    bool m_headers = false;
    bool m_finished = false;
    Ending m_ending = Ending::none;
};
