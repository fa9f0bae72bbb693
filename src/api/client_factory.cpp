/*
 * Supplies the product's client factory and discovery routine as plain callables.
 */
#include "api/client_factory.h"

ClientFactory defaultClientFactory()
{
    return [](QString host, QString apiKey, std::shared_ptr<CertificatePin> pin) {
        // UnifiClient::create takes the key before the host, the reverse of the factory's order.
        return UnifiClient::create(std::move(apiKey), std::move(host), std::move(pin));
    };
}

namespace {

QCoro::Task<QList<Discovered>> discoverOnce(std::optional<std::chrono::milliseconds> timeout)
{
    const Discovery discovery;
    co_return co_await discovery.discover(timeout.value_or(Discovery::defaultTimeout));
}

} // namespace

DiscoverFn defaultDiscoverFn()
{
    return discoverOnce;
}
