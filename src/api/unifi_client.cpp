/*
 * Builds the client's two addresses from the host once, turns each operation into an HttpRequest
 * through apiRequest and sends it through send, which converts connection failures into client
 * exceptions. Replies then go through ensureOk, which throws for a non-2xx status, and decodeList,
 * which picks the list of objects out of a JSON body. close() marks the client and closes its
 * transport.
 */
#include "api/unifi_client.h"

#include "api/controller_url.h"
#include "api/json_format_error.h"
#include "api/qt_http_transport.h"

std::shared_ptr<UnifiClient> UnifiClient::create(
    QString apiKey, QString host, std::shared_ptr<CertificatePin> pin, std::shared_ptr<HttpTransport> transport)
{
    return std::make_shared<UnifiClient>(std::move(apiKey), std::move(host), std::move(pin), std::move(transport));
}

UnifiClient::UnifiClient(
    QString apiKey, QString host, std::shared_ptr<CertificatePin> pin, std::shared_ptr<HttpTransport> transport)
    : m_apiKey(std::move(apiKey))
    , m_base(normalizeBase(host))
    , m_root(normalizeRoot(host))
    , m_pin(pin ? std::move(pin) : std::make_shared<CertificatePin>())
    , m_transport(transport ? std::move(transport) : std::make_shared<QtHttpTransport>(m_pin))
{
}

void UnifiClient::close()
{
    m_closed = true;
    m_transport->close();
}

HttpHeaders UnifiClient::headers() const
{
    return {
        { "X-API-KEY", m_apiKey.toUtf8() },
        { "Accept", "application/json" },
        { "Content-Type", "application/json" },
    };
}

QUrl UnifiClient::uri(const QString& path) const
{
    return QUrl(urlText(m_base) + path, QUrl::StrictMode);
}

QUrl UnifiClient::rootUri(const QString& path) const
{
    return m_root.resolved(QUrl(path, QUrl::StrictMode));
}

HttpRequest UnifiClient::apiRequest(QByteArray method, QUrl url, QByteArray body) const
{
    HttpRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    request.headers = headers();
    request.body = std::move(body);
    return request;
}

QCoro::Task<HttpResponse> UnifiClient::send(HttpRequest request)
{
    // Both are held as owners across the await, so closing or dropping the client while the
    // request waits leaves this frame's objects alive.
    auto self = shared_from_this();
    std::shared_ptr<HttpTransport> transport = m_transport;
    try {
        co_return co_await transport->send(std::move(request));
    } catch (const TransportFailure& failure) {
        // Only connection failures are converted; TimeoutFailure, ClientClosed and every other
        // exception pass through unchanged.
        std::rethrow_exception(connectionFailure(failure.message()));
    }
}

std::exception_ptr UnifiClient::connectionFailure(const QString& message) const
{
    // Once the pin reports a mismatch, the failure becomes the certificate exception with both
    // fingerprints, each missing one as empty text.
    if (m_pin->mismatch())
        return std::make_exception_ptr(UnifiCertificateException(m_root.host(),
            m_pin->pinnedFingerprint().value_or(QString()), m_pin->presentedFingerprint().value_or(QString())));
    return std::make_exception_ptr(UnifiException(
        QStringLiteral("Cannot reach controller: ") + message, UnifiErrorCode::unreachable, std::nullopt, message));
}

QString UnifiClient::pathSegment(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

void UnifiClient::ensureOk(const HttpResponse& response)
{
    if (response.isSuccess())
        return;
    auto [message, code] = errorMessage(response);
    throw UnifiException(std::move(message), code, response.status);
}

std::pair<QString, UnifiErrorCode> UnifiClient::errorMessage(const HttpResponse& response)
{
    // A body message wins even over 401 or 403; a body that does not parse falls through to the
    // status text.
    if (const auto body = json::parse(std::string_view(response.body.constData(), response.body.size()))) {
        if (const Json* message = json::present(*body, "message"))
            return { json::textForm(*message), UnifiErrorCode::fromController };
    }
    if (response.status == 401 || response.status == 403)
        return { QStringLiteral("Authentication failed — check the API key"), UnifiErrorCode::auth };
    return { QStringLiteral("Request failed (HTTP %1)").arg(response.status), UnifiErrorCode::http };
}

Json UnifiClient::parseBody(const QByteArray& body)
{
    try {
        return json::parseDocument(std::string_view(body.constData(), size_t(body.size())));
    } catch (const json::SyntaxError& error) {
        throw JsonFormatError(QStringLiteral("The reply is not valid JSON (at byte %1)").arg(error.byte()));
    }
}

const Json* UnifiClient::listField(const Json& object)
{
    if (!object.is_object())
        return nullptr;
    // {"data": {}, "vouchers": [...]} yields vouchers, because data is not an array.
    for (const char* key : { "data", "vouchers" }) {
        const auto it = object.find(key);
        if (it != object.end() && it->is_array())
            return &*it;
    }
    for (auto it = object.cbegin(); it != object.cend(); ++it) {
        if (it->is_array())
            return &*it;
    }
    return nullptr;
}

QList<Json> UnifiClient::decodeList(const HttpResponse& response)
{
    ensureOk(response);
    // A 2xx body that is empty or only whitespace counts as an empty list, not a JSON error.
    if (response.body.trimmed().isEmpty())
        return {};
    Json body = parseBody(response.body);
    // The body is this call's own: its objects move out instead of being copied one by one.
    Json* list = body.is_object() ? const_cast<Json*>(listField(body)) : &body;
    QList<Json> objects;
    if (list && list->is_array()) {
        objects.reserve(qsizetype(list->size()));
        for (Json& element : *list) {
            // Elements that are not objects, such as numbers or nulls, are dropped silently, so
            // the result may be shorter than the array.
            if (element.is_object())
                objects.append(std::move(element));
        }
    }
    return objects;
}
