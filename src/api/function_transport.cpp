#include "api/function_transport.h"

#include "async/with_timeout.h"

FunctionTransport::FunctionTransport(Handler handler)
    : m_handler(std::move(handler))
{
}

QCoro::Task<HttpResponse> FunctionTransport::send(HttpRequest request)
{
    if (m_closed)
        throw ClientClosed();
    // The copy keeps the handler's captures alive while its coroutine is suspended, even if the
    // transport goes away meanwhile.
    Handler handler = m_handler;
    if (const auto limit = request.timeout)
        co_return co_await withTimeout(handler(std::move(request)), *limit);
    co_return co_await handler(std::move(request));
}

void FunctionTransport::close()
{
    m_closed = true;
}
