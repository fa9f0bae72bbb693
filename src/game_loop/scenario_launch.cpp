/*
 * Builds the world a scenario runs in and starts the app in it. scenarioRegistry overrides the
 * registry's providers for API clients, discovery, profiles, settings, Wi-Fi passwords, menu bar,
 * voucher history, storage switch and MCP settings with in-memory or scripted implementations.
 * Every client made through the factory gets its own FunctionTransport. That transport answers
 * each request after 150 ms, either with canned JSON chosen by URL path or, when failing is set,
 * with a 401. launch mounts the root on that registry, notes the options and waits up to 30 s for
 * the first screen's key, noting the outcome rather than throwing.
 */
#include "game_loop/scenario_launch.h"

#include "api/function_transport.h"
#include "game_loop/fake_stores.h"
#include "game_loop/live_driver.h"
#include "mcp/mcp_providers.h"
#include "mcp/mcp_settings.h"
#include "platform/menu_bar_service.h"
#include "state/app_providers.h"
#include "state/registry.h"
#include "storage/windows_app_store.h"

using namespace std::chrono_literals;

namespace game_loop {

namespace {

// Every scripted HTTP reply arrives this long after its request.
constexpr auto kReplyDelay = 150ms;
// Discovery reports its devices after this wait.
constexpr auto kDiscoveryDelay = 600ms;
const QString kSampleApiKey = QStringLiteral("x");

SavedController sampleController(const char* id, const QString& name, const char* host)
{
    SavedController controller;
    controller.id = QString::fromUtf8(id);
    controller.name = name;
    controller.host = QString::fromUtf8(host);
    controller.apiKey = kSampleApiKey;
    return controller;
}

Json sites()
{
    // Each canned body wraps its records in a "data" array, as the client reads them.
    return Json { { "data",
        Json::array({ Json { { "id", "s1" }, { "name", "Main site" } },
            Json { { "id", "s2" }, { "name", "Terrace site" } } }) } };
}

Json createdVoucher()
{
    return Json { { "data",
        Json::array({ Json { { "id", "new1" }, { "code", "4031760829" }, { "name", "Guest WiFi" },
            { "timeLimitMinutes", 60 }, { "authorizedGuestLimit", 1 } } }) } };
}

Json listedVouchers()
{
    // Three vouchers. The third is flagged expired and carries neither guest limit nor count.
    return Json { { "data",
        Json::array({ Json { { "id", "v1" }, { "code", "7303940586" }, { "name", "Guest WiFi" },
                          { "timeLimitMinutes", 60 }, { "authorizedGuestLimit", 1 }, { "authorizedGuestCount", 0 } },
            Json { { "id", "v2" }, { "code", "8150627394" }, { "name", "Conference room" },
                { "timeLimitMinutes", 1440 }, { "authorizedGuestLimit", 5 }, { "authorizedGuestCount", 2 } },
            Json { { "id", "v3" }, { "code", "2946071835" }, { "name", "Day pass" }, { "timeLimitMinutes", 480 },
                { "expired", true } } }) } };
}

Json wifiBroadcasts()
{
    return Json { { "data",
        Json::array({ Json { { "id", "w1" }, { "name", "Guest WiFi" }, { "is_guest", true } },
            Json { { "id", "w2" }, { "name", "Staff" } } }) } };
}

HttpResponse emptyReply(int status)
{
    // Only a status, with no headers and an empty body.
    HttpResponse response;
    response.status = status;
    return response;
}

std::shared_ptr<UnifiClient> mockClient(bool failing, QString host, QString apiKey, std::shared_ptr<CertificatePin> pin)
{
    // One transport per client, as every client has a connection of its own.
    auto transport = std::make_shared<FunctionTransport>(failing ? failingReply : happyPath);
    // The pin and key are passed through unchanged. Only the transport differs between failing and
    // normal runs.
    return UnifiClient::create(std::move(apiKey), std::move(host), std::move(pin), std::move(transport));
}

} // namespace

QList<SavedController> sampleControllers()
{
    return {
        sampleController("id1", QStringLiteral("Café Central"), "192.168.1.1"),
        sampleController("id2", QStringLiteral("Rooftop Bar"), "192.168.1.2"),
    };
}

QList<Profile> sampleProfiles(const QList<SavedController>& controllers)
{
    QList<Profile> profiles;
    // One profile per controller. It takes the controller's id and name, holds only that
    // controller and marks it active. No controllers give no profiles.
    for (const SavedController& controller : controllers) {
        Profile profile;
        profile.id = controller.id;
        profile.name = controller.name;
        profile.controllers = { controller };
        profile.activeControllerId = controller.id;
        profiles.append(profile);
    }
    return profiles;
}

QList<Discovered> sampleDevices()
{
    Discovered console;
    console.address = QStringLiteral("192.168.1.1");
    console.hostname = QStringLiteral("udm-pro");
    console.model = QStringLiteral("UDM-Pro");
    Discovered accessPoint;
    accessPoint.address = QStringLiteral("192.168.1.7");
    accessPoint.hostname = QStringLiteral("ap-lobby");
    accessPoint.model = QStringLiteral("U6-Lite");
    return { console, accessPoint };
}

std::unique_ptr<Registry> scenarioRegistry(const LaunchOptions& options)
{
    std::optional<QString> selected;
    // The selected id is the first controller's id, which sampleProfiles also gives to that
    // controller's profile. With no profiles, nothing is selected.
    if (!options.profiles.isEmpty())
        selected = options.profiles.first().id;
    auto profiles = std::make_shared<FakeProfileStore>(sampleProfiles(options.profiles), selected);

    auto registry = std::make_unique<Registry>();
    registry->overrideWithValue(clientFactoryProvider,
        std::make_shared<ClientFactory>(
            [failing = options.failing](QString host, QString apiKey, std::shared_ptr<CertificatePin> pin) {
                return mockClient(failing, std::move(host), std::move(apiKey), std::move(pin));
            }));
    registry->overrideWithValue(discoverFnProvider, std::make_shared<DiscoverFn>(fakeDiscovery));
    registry->overrideWithValue<ProfileStore>(profileStoreProvider, profiles);
    registry->overrideWithValue<SettingsStore>(
        settingsStoreProvider, std::make_shared<FakeSettingsStore>(options.onboardingSeen));
    registry->overrideWithValue<WifiPasswordStore>(
        wifiPasswordStoreProvider, std::make_shared<FakeWifiPasswordStore>());
    registry->overrideWithValue<MenuBarService>(menuBarServiceProvider, std::make_shared<NoopMenuBarService>());
    // The rest of what the screens reach would be the user's: the history (whose recording would
    // append the fake vouchers), the storage switch, and the MCP settings (whose load writes a token
    // and starts the user's server when it is on).
    registry->overrideWithValue<VoucherHistoryStore>(
        voucherHistoryStoreProvider, std::make_shared<MemoryVoucherHistoryStore>());
    registry->overrideWithValue<WindowsAppStore>(windowsAppStoreProvider, nullptr);
    registry->override(mcpSettingsStoreProvider,
        [](Registry&) { return std::make_shared<McpSettingsStore>(std::make_shared<MemoryKeyValueStore>()); });
    return registry;
}

QCoro::Task<void> launch(std::shared_ptr<LiveDriver> driver, MountRoot mount, QString firstKey, LaunchOptions options)
{
    // The registry is handed to mount before anything is noted, so the app starts building while
    // the waits below poll.
    mount(scenarioRegistry(options));
    driver->note(QStringLiteral("app started (failing=%1, onboardingSeen=%2)")
                     .arg(options.failing ? QStringLiteral("true") : QStringLiteral("false"),
                         options.onboardingSeen ? QStringLiteral("true") : QStringLiteral("false")));
    // Polls for up to 30 s, whatever the driver's tapTimeout.
    QCoro::Task<bool> shown = driver->waitFor(firstKey);
    if (co_await std::move(shown))
        driver->note(QStringLiteral("first screen ready (%1)").arg(firstKey));
    else
        driver->note(QStringLiteral("TIMED OUT waiting for ") + firstKey);
}

QCoro::Task<HttpResponse> happyPath(HttpRequest request)
{
    co_await waitPrecisely(kReplyDelay);
    const QString path = request.url.path();
    // Matched by path only, and the method matters only for the voucher list. The exact-suffix
    // check for "/hotspot/vouchers" precedes the contains check, so a POST to
    // ".../hotspot/vouchers" gets the created voucher, a GET gets the list,
    // ".../hotspot/vouchers/v1" gets an empty 200, and any unmatched path gets 404.
    if (path.endsWith(QLatin1String("/sites")))
        co_return jsonReply(sites());
    if (path.endsWith(QLatin1String("/hotspot/vouchers")))
        co_return jsonReply(request.method == "POST" ? createdVoucher() : listedVouchers());
    if (path.contains(QLatin1String("/hotspot/vouchers/")))
        co_return emptyReply(200);
    if (path.endsWith(QLatin1String("/wifi/broadcasts")))
        co_return jsonReply(wifiBroadcasts());
    co_return emptyReply(404);
}

QCoro::Task<HttpResponse> failingReply(HttpRequest)
{
    co_await waitPrecisely(kReplyDelay);
    HttpResponse response = jsonReply(Json { { "message", "Invalid API key for this controller" } });
    response.status = 401;
    co_return response;
}

HttpResponse jsonReply(const Json& object)
{
    HttpResponse response;
    response.status = 200;
    response.headers = { { "content-type", "application/json" } };
    // Serialized compactly with nlohmann-style dump and sent as the raw body.
    response.body = QByteArray::fromStdString(object.dump());
    return response;
}

QCoro::Task<QList<Discovered>> fakeDiscovery(std::optional<std::chrono::milliseconds>)
{
    co_await waitPrecisely(kDiscoveryDelay);
    co_return sampleDevices();
}

} // namespace game_loop
