/*
 * Builds the vault and holds its shared entry points. The two create overloads construct it behind
 * a shared_ptr, which lets its coroutines call shared_from_this. close cancels every journal
 * subscription still alive and then closes the HTTP client. request turns a server and its path
 * segments into a URL and hands the exchange to the client. checkService fetches the service's
 * info document and refuses it unless it names this service, this API version and open
 * registration.
 */
#include "cloud/http_cloud_vault.h"

#include "cloud/cloud_exception.h"
#include "cloud/cloud_path.h"
#include "cloud/journal_subscription.h"

namespace {

// True only when the key is present, holds a string, and that string equals expected exactly. A
// missing key, or a non-string value with the same text, gives false.
bool textIs(const Json& object, const char* key, std::string_view expected)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() && it->get<std::string>() == expected;
}

// The identity of the service and whether it takes new profiles; other fields are not ours to judge.
void requireServiceInfo(const Json& info)
{
    // Identity is tested before registration, so a foreign service reports invalid_service_info
    // even when its registration field is also wrong.
    if (!textIs(info, "service", "unifi-api") || !textIs(info, "api", "v1"))
        throw CloudException(QStringLiteral("invalid_service_info"));
    if (!textIs(info, "profile_registration", "open"))
        throw CloudException(QStringLiteral("registration_closed"));
}

} // namespace

std::shared_ptr<HttpCloudVault> HttpCloudVault::create(std::shared_ptr<CloudHttp> client,
    std::shared_ptr<KeyValueStore> secureStore, std::shared_ptr<KeyValueStore> dataStore)
{
    return create(std::move(client), std::move(secureStore), std::move(dataStore), Options());
}

std::shared_ptr<HttpCloudVault> HttpCloudVault::create(std::shared_ptr<CloudHttp> client,
    std::shared_ptr<KeyValueStore> secureStore, std::shared_ptr<KeyValueStore> dataStore, Options options)
{
    // The constructor is protected, so std::make_shared cannot reach it and plain new is used
    // inside this member. Options are assigned afterwards because the constructor takes none.
    auto vault = std::shared_ptr<HttpCloudVault>(
        new HttpCloudVault(std::move(client), std::move(secureStore), std::move(dataStore)));
    vault->m_options = options;
    return vault;
}

HttpCloudVault::HttpCloudVault(std::shared_ptr<CloudHttp> client, std::shared_ptr<KeyValueStore> secureStore,
    std::shared_ptr<KeyValueStore> dataStore)
    : m_client(std::move(client))
    , m_secureStore(std::move(secureStore))
    , m_dataStore(std::move(dataStore))
{
}

void HttpCloudVault::close()
{
    // std::exchange leaves m_subscriptions empty before any cancel runs, and the loop works on the
    // taken list. Entries whose subscription is already gone are skipped.
    for (const std::weak_ptr<JournalSubscription>& weak : std::exchange(m_subscriptions, {})) {
        if (auto subscription = weak.lock())
            subscription->cancel();
    }
    m_client->close();
}

QCoro::Task<Json> HttpCloudVault::request(QString server, QByteArray method, QStringList segments, QString token,
    std::optional<Json> body, std::optional<qint64> after)
{
    // The strong reference keeps the vault alive until the awaited exchange returns, even if every
    // caller drops its own.
    auto self = shared_from_this();
    const QUrl url = serviceUrl(origin(server), segments, after);
    co_return co_await m_client->request(std::move(method), url, std::move(token), std::move(body));
}

QCoro::Task<> HttpCloudVault::checkService(QString origin)
{
    auto self = shared_from_this();
    // g++ 12 cannot keep a braced list alive across co_await: the segments are a named list.
    const QStringList segments = { QStringLiteral("v1"), QStringLiteral("info") };
    // An empty QString is the token, so the info request is made without credentials.
    const Json info = co_await request(origin, QByteArray("GET"), segments, QString());
    requireServiceInfo(info);
}
