// The voucher proxy's own endpoints: who it is, its policy, and its shared journal. All of them
// are resolved against the bare address, whatever path was typed after the host.

#include "api/unifi_client.h"

#include "api/json_format_error.h"
#include "models/proxy_format_error.h"

#include <chrono>

namespace {

constexpr std::chrono::milliseconds proxyTimeout { 10'000 };

} // namespace

QCoro::Task<std::optional<ProxyInfo>> UnifiClient::probeProxy()
{
    auto self = shared_from_this();
    std::shared_ptr<HttpTransport> transport = m_transport;
    // Any answer that is not plainly the proxy's means "not a proxy"; nothing reaches the caller.
    HttpRequest request = apiRequest("GET", rootUri(QStringLiteral("/proxy/info")));
    // The first request of every connect goes to whatever address was typed: it must end in time.
    request.timeout = proxyTimeout;
    try {
        const HttpResponse response = co_await transport->send(std::move(request));
        if (!response.isSuccess())
            co_return std::nullopt;
        const std::optional<Json> body
            = json::parse(std::string_view(response.body.constData(), size_t(response.body.size())));
        if (!body || !body->is_object())
            co_return std::nullopt;
        co_return ProxyInfo::fromJson(*body);
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<ProxyConfiguration>> UnifiClient::proxyConfiguration()
{
    auto self = shared_from_this();
    HttpRequest request = apiRequest("GET", rootUri(QStringLiteral("/proxy/config")));
    request.timeout = proxyTimeout;
    HttpResponse response;
    try {
        response = co_await send(std::move(request));
    } catch (const TimeoutFailure&) {
        throw UnifiException(QStringLiteral("Proxy configuration timed out"), UnifiErrorCode::unreachable);
    }
    if (response.status == 404)
        co_return std::nullopt;
    ensureOk(response);
    try {
        co_return ProxyConfiguration::fromJson(parseBody(response.body));
    } catch (const JsonFormatError&) {
    } catch (const ProxyFormatError&) {
    }
    throw UnifiException(
        QStringLiteral("Invalid or unsupported proxy configuration"), UnifiErrorCode::proxyConfiguration);
}

QCoro::Task<ProxyJournalPage> UnifiClient::proxyJournal(QString profileUuid, qint64 after, QString scope)
{
    auto self = shared_from_this();
    HttpRequest request = apiRequest("GET", rootUri(QStringLiteral("/proxy/journal?after=%1").arg(after)));
    request.headers.append({ "X-Journal-Scope", scope.toUtf8() });
    request.timeout = proxyTimeout;
    const HttpResponse response = co_await send(std::move(request));
    ensureOk(response);
    co_return ProxyJournalPage::parse(parseBody(response.body), profileUuid, after, scope);
}

QCoro::Task<void> UnifiClient::appendProxyJournal(QList<Json> entries, QString scope)
{
    auto self = shared_from_this();
    Json body = Json::object();
    body["entries"] = Json::array();
    for (const Json& entry : entries)
        body["entries"].push_back(entry);
    HttpRequest request = apiRequest("POST", rootUri(QStringLiteral("/proxy/journal")), json::dump(body).toUtf8());
    request.headers.append({ "X-Journal-Scope", scope.toUtf8() });
    request.timeout = proxyTimeout;
    ensureOk(co_await send(std::move(request)));
}
