/*
 * Builds a UI fixture whose registry holds the core's fakes and the fixture's own fakes, and hosts
 * the application frame in a main window. connectPlain and connectProxy script replies from the
 * fake controller "c1" and then run the real connect. storeProfiles and loadProfiles go through
 * the profile store and the controller. Teardown removes the window before it disposes of the
 * registry.
 */
#include "support/ui/ui_fixture.h"

#include "mcp/mcp_providers.h"
#include "mcp/mcp_settings.h"
#include "state/app_providers.h"
#include "state/cloud_settings_sync.h"
#include "support/run_task.h"
#include "support/voucher_replies.h"
#include "ui/platform/page_share_service.h"
#include "ui/platform/qt_save_dialog.h"
#include "ui/platform/system_seams.h"
#include "ui/widgets/app_fonts.h"

#include <QTest>

namespace testsupport {

namespace {

// Builds the /sites body with each site's name equal to its id. For example, {"a"} gives
// {"data":[{"id":"a","name":"a"}]}.
QByteArray sitesJson(const QStringList& sites)
{
    Json data = Json::array();
    for (const QString& site : sites)
        data.push_back(Json { { "id", site.toStdString() }, { "name", site.toStdString() } });
    return QByteArray::fromStdString(Json { { "data", data } }.dump());
}

// Reads permissions.sites in order, so the first granted site is also the first site the fake
// controller lists.
QStringList grantedSites(const QByteArray& configurationJson)
{
    QStringList sites;
    const Json document = Json::parse(configurationJson.toStdString());
    for (const Json& site : document.at("permissions").at("sites"))
        sites.append(QString::fromStdString(site.get<std::string>()));
    return sites;
}

} // namespace

// Passes a null vault, so the vault entry below falls back to core.vault.
UiFixture::UiFixture(std::chrono::milliseconds toastDuration)
    : UiFixture(nullptr, toastDuration)
{
}

UiFixture::UiFixture(std::shared_ptr<CloudVault> vault, std::chrono::milliseconds toastDuration)
    : core(vault)
{
    // The suites run from the build's test folder, not next to the app library.
    app_fonts::useBundledFontDir(QStringLiteral(TESSEVO_APP_FONT_DIR));
    app_fonts::registerBundledFonts(app_fonts::bundledFontDir());
    // Every entry the screens read is the fixture's, set before anything reads them; the
    // language and reachability entries keep their own creators over these.
    registry.overrideWithValue(appControllerProvider, core.app);
    // The client factory comes from the fake controller, so requests the screens' clients send are
    // answered by the routes set with core.controller.on.
    registry.overrideWithValue(clientFactoryProvider, std::make_shared<ClientFactory>(core.controller.factory()));
    registry.overrideWithValue<SettingsStore>(settingsStoreProvider, core.settings);
    registry.overrideWithValue<ProfileStore>(profileStoreProvider, core.profiles);
    registry.overrideWithValue<WifiPasswordStore>(wifiPasswordStoreProvider, core.heldWifi);
    // When a vault is given, the screens read the same vault the core was built over.
    registry.overrideWithValue<CloudVault>(cloudVaultProvider, vault ? vault : core.vault);
    registry.overrideWithValue(appLifecycleProvider, core.lifecycle);
    registry.overrideWithValue<VoucherHistoryStore>(voucherHistoryStoreProvider, core.history);
    registry.overrideWithValue(windowsAppStoreProvider, windowsStore->store);
    registry.overrideWithValue(cloudSettingsAppliedProvider, core.settingsApplied);
    registry.overrideWithValue<MenuBarService>(menuBarServiceProvider, core.menuBar);
    registry.overrideWithValue<Biometrics>(biometricsProvider, biometrics);
    registry.overrideWithValue<SaveDialog>(saveDialogProvider, saveDialog);
    registry.overrideWithValue<ShareService>(shareServiceProvider, shareService);
    registry.overrideWithValue<LockClock>(lockClockProvider, lockClock);
    registry.overrideWithValue<ColorSchemeSource>(colorSchemeProvider, colorScheme);
    registry.overrideWithValue<MotionPreference>(motionPreferenceProvider, motion);
    registry.overrideWithValue<SystemLocales>(systemLocalesProvider, systemLocales);
    // This entry is a creator rather than a value. It runs when the store is first requested, and
    // it captures the shared mcpValues pointer, so values a test seeds before that first read are
    // in the created store.
    registry.override(mcpSettingsStoreProvider,
        [values = mcpValues](Registry&) { return std::make_shared<McpSettingsStore>(values); });

    // Fixes the locale to English, so screens show English text whatever the machine's locale.
    localization.setLocale(AppLocale(QStringLiteral("en")));
    UiServices services;
    services.registry = &registry;
    services.controller = core.app;
    services.localization = &localization;
    services.clipboard = clipboard;
    services.urlLauncher = urlLauncher;
    services.toastDuration = toastDuration;
    // The views' timers come from viewTimers, so they fire only when a test ticks them.
    services.timers = viewTimers.factory();
    m_window = std::make_unique<QMainWindow>();
    m_frame = new AppFrame(std::move(services));
    // The frame starts with an empty content widget until a test sets its own.
    m_frame->setContent(new QWidget);
    m_window->setCentralWidget(m_frame);
}

UiFixture::~UiFixture()
{
    // The views go before the controller and stores they watch.
    m_window.reset();
    // The registry is disposed after the window is gone, so no view outlives the entries it reads.
    registry.dispose();
}

bool UiFixture::show(QSize size)
{
    m_window->resize(size);
    m_window->show();
    m_window->activateWindow();
    // Both waits must succeed; false when the window is never exposed or never becomes active.
    return QTest::qWaitForWindowExposed(m_window.get()) && QTest::qWaitForWindowActive(m_window.get());
}

bool UiFixture::connectPlain(const QStringList& sites, const QStringList& vouchers)
{
    core.controller.on(
        QStringLiteral("c1"), QStringLiteral("/sites"), FakeController::Reply::json(200, sitesJson(sites)));
    // Only the first site gets a vouchers route, since that is the site the fixture selects. With
    // no sites, no vouchers route is added and no site is selected.
    if (!sites.isEmpty())
        core.controller.on(QStringLiteral("c1"), vouchersPath(sites.first()),
            FakeController::Reply::json(200, vouchersJson(vouchers)));
    // The connect flag is false here and true in connectProxy.
    runTask(core.app->connect(QStringLiteral("c1"), QStringLiteral("key-1"), false, QStringLiteral("Office")));
    // With several sites nothing is selected yet; the user would choose the first.
    if (!state().selectedSite && !sites.isEmpty())
        core.app->selectSite(Site { sites.first(), sites.first() });
    return state().screen == AppScreen::home;
}

bool UiFixture::connectProxy(const QByteArray& configurationJson)
{
    // The controller lists exactly the granted sites of the configuration.
    const QStringList sites = grantedSites(configurationJson);
    core.controller.on(
        QStringLiteral("c1"), QStringLiteral("/sites"), FakeController::Reply::json(200, sitesJson(sites)));
    // The proxy also answers /proxy/info and /proxy/config with the given configuration.
    core.controller.on(
        QStringLiteral("c1"), QStringLiteral("/proxy/info"), FakeController::Reply::json(200, proxyInfoJson()));
    core.controller.on(
        QStringLiteral("c1"), QStringLiteral("/proxy/config"), FakeController::Reply::json(200, configurationJson));
    runTask(core.app->connect(QStringLiteral("c1"), QStringLiteral("key-1"), true, QStringLiteral("Office")));
    return state().screen == AppScreen::home;
}

void UiFixture::storeProfiles(const QList<Profile>& profiles)
{
    // Profiles are upserted in list order. An empty list stores nothing and selects nothing.
    for (const Profile& profile : profiles)
        runTask(core.profiles->upsert(profile));
    if (!profiles.isEmpty())
        runTask(core.profiles->setSelectedId(profiles.first().id));
}

void UiFixture::loadProfiles()
{
    runTask(core.app->loadProfiles());
}

void UiFixture::startSetup()
{
    core.app->startProfileSetup();
}

} // namespace testsupport
