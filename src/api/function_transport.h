#pragma once

#include "api/http_transport.h"

#include <functional>

// A transport over a function: the scenario driver's in-memory controller and the unit tests.
// The function throws TransportFailure to stand for a connection failure; its other exceptions reach
// the client's caller unchanged. No connect time-out and no certificate check are added; a request's
// own deadline (HttpRequest::timeout) holds as with every transport.
class FunctionTransport : public HttpTransport {
public:
    using Handler = std::function<QCoro::Task<HttpResponse>(HttpRequest)>;

    explicit FunctionTransport(Handler handler);

    QCoro::Task<HttpResponse> send(HttpRequest request) override;
    void close() override;
    bool isClosed() const { return m_closed; }

private:
    Handler m_handler;
    bool m_closed = false;
};
