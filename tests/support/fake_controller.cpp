/*
 * A controller double that builds clients through factory(), each wired to a Transport that sends
 * every request to answer() instead of the network. answer() checks a presented certificate
 * against the client's pin, records the request, waits at a closed hold gate, and then answers
 * from a responder, a method-specific reply, an any-method reply or a 404. Requests, received,
 * pins and clients record what the code under test did.
 */
#include "support/fake_controller.h"

#include "api/controller_url.h"

#include <QCoroFuture>

#include <stdexcept>

namespace testsupport {

namespace {

// Stripped in answer(), so tests register short paths such as "/sites".
const QString integrationPrefix = QStringLiteral("/proxy/network/integration/v1");

} // namespace

class FakeController::Transport : public HttpTransport {
public:
    Transport(FakeController* owner, std::shared_ptr<CertificatePin> pin)
        : m_owner(owner)
        , m_pin(std::move(pin))
    {
    }

    QCoro::Task<HttpResponse> send(HttpRequest request) override
    {
        // Once closed, every new send fails with ClientClosed; answer() checks the same flag again
        // after a hold.
        if (m_closed)
            throw ClientClosed();
        co_return co_await m_owner->answer(std::move(request), m_pin, this);
    }
    void close() override { m_closed = true; }
    bool closed() const { return m_closed; }

private:
    FakeController* m_owner;
    std::shared_ptr<CertificatePin> m_pin;
    bool m_closed = false;
};

void FakeController::on(const QString& host, const QString& path, Reply reply)
{
    m_replies.insert(key(host, path), reply);
}

void FakeController::on(const QString& host, const QByteArray& method, const QString& path, Reply reply)
{
    // A method-specific reply is looked up before the any-method one from the overload above.
    m_replies.insert(QString::fromLatin1(method) + QLatin1Char(' ') + key(host, path), reply);
}

void FakeController::respond(const QString& host, const QString& path, Responder responder)
{
    m_responders.insert(key(host, path), std::move(responder));
}

void FakeController::controllerWithSites(const QString& host, const QList<QPair<QString, QString>>& idAndName)
{
    QByteArray body = "{\"data\":[";
    for (qsizetype i = 0; i < idAndName.size(); ++i) {
        if (i > 0)
            body += ',';
        // Example: [("a", "Home")] gives {"data":[{"id":"a","name":"Home"}]} for GET or any other
        // method.
        body += "{\"id\":\"" + idAndName[i].first.toUtf8() + "\",\"name\":\"" + idAndName[i].second.toUtf8() + "\"}";
    }
    body += "]}";
    on(host, QStringLiteral("/sites"), Reply::json(200, body));
}

void FakeController::hold(const QString& host, const QString& path)
{
    auto& gate = m_holds[key(host, path)];
    // An existing gate is reused, so requests already waiting on it stay behind the same gate.
    if (!gate)
        gate = std::make_shared<Gate>();
    gate->close();
}

void FakeController::release(const QString& host, const QString& path)
{
    // Releasing a route that was never held does nothing.
    if (auto gate = m_holds.value(key(host, path)))
        gate->open();
}

void FakeController::releaseAll()
{
    for (const auto& gate : std::as_const(m_holds))
        gate->open();
}

void FakeController::presentCertificate(const QString& host, const QString& fingerprint)
{
    m_certificates.insert(host, fingerprint);
}

ClientFactory FakeController::factory()
{
    return [this](QString host, QString apiKey, std::shared_ptr<CertificatePin> pin) {
        // The failure is one-shot: the flag is cleared, so the next call succeeds.
        if (m_failFactory) {
            m_failFactory = false;
            throw std::runtime_error("no URL can be made of this address");
        }
        // Records the pin as given, possibly null; the client gets a fresh pin in that case.
        pins.append(pin);
        auto usedPin = pin ? pin : std::make_shared<CertificatePin>();
        auto client = UnifiClient::create(apiKey, host, usedPin, std::make_shared<Transport>(this, usedPin));
        clients.append(client);
        return client;
    };
}

QCoro::Task<HttpResponse> FakeController::answer(
    HttpRequest request, std::shared_ptr<CertificatePin> pin, Transport* transport)
{
    const QString host = request.url.host();
    QString path = request.url.path();
    if (path.startsWith(integrationPrefix))
        path = path.mid(integrationPrefix.size());
    // Checked before recording, so a refused certificate leaves no entry in requests or received.
    if (m_certificates.contains(host) && !pin->acceptFingerprint(m_certificates.value(host)))
        throw TransportFailure(QStringLiteral("certificate refused"));
    requests.append(QString::fromLatin1(request.method) + QLatin1Char(' ') + host + QLatin1Char(' ') + path);
    received.append(request);

    const QString routeKey = key(host, path);
    // m_waiting counts requests parked at a gate while they wait.
    if (auto gate = m_holds.value(routeKey); gate && gate->isClosed()) {
        ++m_waiting;
        co_await gate->passage();
        --m_waiting;
    }
    // A client closed while its request waited gets ClientClosed instead of an answer.
    if (transport->closed())
        throw ClientClosed();
    // A responder takes precedence over fixed replies and sees each request.
    if (const auto responder = m_responders.constFind(routeKey); responder != m_responders.constEnd()) {
        const Reply reply = (*responder)(request);
        if (reply.connectionFailure)
            throw TransportFailure(QStringLiteral("connection refused"));
        co_return HttpResponse { reply.status, { { "Content-Type", "application/json" } }, reply.body };
    }
    auto found = m_replies.constFind(QString::fromLatin1(request.method) + QLatin1Char(' ') + routeKey);
    if (found == m_replies.constEnd())
        found = m_replies.constFind(routeKey);
    if (found == m_replies.constEnd())
        co_return HttpResponse { 404, {}, QByteArrayLiteral("{\"error\":\"not found\"}") };
    if (found->connectionFailure)
        throw TransportFailure(QStringLiteral("connection refused"));
    co_return HttpResponse { found->status, { { "Content-Type", "application/json" } }, found->body };
}

} // namespace testsupport
