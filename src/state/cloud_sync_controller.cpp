/*
 * Wires a CloudSyncEngine into the application. The registry entry gathers the parts, creates and
 * builds the controller, and disposes of it together with the registry. build gives the engine
 * callbacks to read the selected profile, collect settings, install profiles, retry logs and
 * publish state. It passes lifecycle changes on, ticks the engine when the selected profile
 * changes and starts it on the next event-loop turn. After dispose, syncNow, resolve and lifecycle
 * changes do nothing.
 */
#include "state/cloud_sync_controller.h"

#include "async/spawn.h"
#include "state/app_controller.h"
#include "state/app_providers.h"
#include "state/cloud_settings_sync.h"
#include "storage/settings_store.h"
#include "storage/wifi_password_store.h"

#include <QTimer>

const RegistryEntry<bool> cloudSyncEnabledProvider(
    "cloudSyncEnabledProvider", [](Registry&) { return std::make_shared<bool>(true); });

const RegistryEntry<CloudSyncController> cloudSyncProvider("cloudSyncProvider", [](Registry& registry) {
    CloudSyncController::Parts parts;
    // The flag is read first; when it is false, no other provider is read.
    parts.enabled = *registry.read(cloudSyncEnabledProvider);
    if (parts.enabled) {
        parts.vault = registry.read(cloudVaultProvider);
        parts.app = registry.read(appControllerProvider);
        parts.settings = registry.read(settingsStoreProvider);
        parts.wifi = registry.read(wifiPasswordStoreProvider);
        // Only a QPointer is kept, so the registry's shared pointer remains the owner, and the
        // pointer becomes null if the object goes away.
        parts.lifecycle = registry.read(appLifecycleProvider).get();
    }
    auto controller = CloudSyncController::create(std::move(parts));
    // build uses shared_from_this, which works only once a shared_ptr owns the object. That is why
    // build runs after create and not in the constructor.
    controller->build();
    // The disposal callback holds a strong reference, so the controller lives at least until the
    // registry disposes of it.
    registry.onDispose([controller] { controller->dispose(); });
    return controller;
});

std::shared_ptr<CloudSyncController> CloudSyncController::create(Parts parts)
{
    // Plain new is needed because the constructor is private and make_shared cannot reach it.
    return std::shared_ptr<CloudSyncController>(new CloudSyncController(std::move(parts)));
}

CloudSyncController::CloudSyncController(Parts parts)
    : m_parts(std::move(parts))
{
}

CloudSyncController::~CloudSyncController()
{
    // When dispose has already run, the engine pointer is null, so this call disposes of no engine
    // a second time.
    dispose();
}

void CloudSyncController::build()
{
    // Building twice, or building while disabled, creates no second engine and no duplicate
    // connections.
    if (!m_parts.enabled || m_engine)
        return;
    // The objects the callbacks use are created once and never replaced, so holding them here is
    // the same as asking the registry at every call.
    const std::shared_ptr<AppController> app = m_parts.app;
    const std::shared_ptr<SettingsStore> settings = m_parts.settings;
    const std::shared_ptr<WifiPasswordStore> wifi = m_parts.wifi;
    // Callbacks and timers hold only a weak pointer, so they do not keep the controller alive.
    // Anything they do after it is destroyed is dropped.
    std::weak_ptr<CloudSyncController> weak = shared_from_this();
    CloudSyncEngine::Callbacks callbacks;
    callbacks.selectedProfile = [app] { return app->state().selectedProfile(); };
    callbacks.collectSettings
        = [settings, wifi](Profile profile) { return collectCloudSettings(std::move(profile), settings, wifi); };
    callbacks.installProfile
        = [app](Profile profile, bool remote) { return app->installCloudProfile(std::move(profile), remote); };
    callbacks.retryLogs = [app] { return app->retryCloudLogs(); };
    callbacks.publish = [weak](CloudSyncState state) {
        if (auto self = weak.lock()) {
            self->m_state = std::move(state);
            emit self->stateChanged();
        }
    };
    m_engine = CloudSyncEngine::create(m_parts.vault, std::move(callbacks), m_parts.timers, m_parts.clock);

    if (m_parts.lifecycle) {
        connect(m_parts.lifecycle.data(), &AppLifecycle::stateChanged, this,
            [this](AppLifecycle::State state) { didChangeAppLifecycleState(state); });
    }
    m_selected = app->state().selectedProfile();
    // Every application state change is checked, but a tick is scheduled only when the selected
    // profile's value differs. Switching profiles counts, and so does editing any field of the
    // selected one.
    connect(app.get(), &AppController::stateChanged, this, [this] {
        std::optional<Profile> selected = m_parts.app->state().selectedProfile();
        if (selected == m_selected)
            return;
        m_selected = std::move(selected);
        scheduleTick();
    });
    // A zero-delay single shot defers start until the event loop next runs, after the registry has
    // handed out the controller.
    QTimer::singleShot(0, this, [weak] {
        auto self = weak.lock();
        if (self && self->m_engine)
            self->m_engine->start();
    });
}

void CloudSyncController::dispose()
{
    if (m_parts.lifecycle)
        disconnect(m_parts.lifecycle.data(), nullptr, this, nullptr);
    if (m_parts.app)
        disconnect(m_parts.app.get(), nullptr, this, nullptr);
    // The member is cleared before the engine is disposed of, so any reentrant call during
    // disposal already sees no engine.
    if (auto engine = std::exchange(m_engine, nullptr))
        engine->dispose();
}

// A tick of its own, right after the state change that asked for it.
void CloudSyncController::scheduleTick()
{
    std::weak_ptr<CloudSyncController> weak = shared_from_this();
    QTimer::singleShot(0, this, [weak] {
        auto self = weak.lock();
        if (self && self->m_engine)
            spawn(self->m_engine->tick(), "cloud sync tick");
    });
}

QCoro::Task<> CloudSyncController::syncNow()
{
    // The local copy keeps the engine alive across the await even if dispose clears the member in
    // the meantime.
    if (const std::shared_ptr<CloudSyncEngine> engine = m_engine)
        co_await engine->retry();
}

QCoro::Task<> CloudSyncController::resolve(bool useRemote)
{
    if (const std::shared_ptr<CloudSyncEngine> engine = m_engine)
        co_await engine->resolve(useRemote);
}

void CloudSyncController::didChangeAppLifecycleState(AppLifecycle::State state)
{
    if (!m_engine)
        return;
    // Resumed means foreground; paused and detached mean background. Any other state changes
    // nothing.
    switch (state) {
    case AppLifecycle::State::resumed:
        m_engine->foreground(true);
        break;
    case AppLifecycle::State::paused:
    case AppLifecycle::State::detached:
        m_engine->foreground(false);
        break;
    }
}
