#pragma once

#include "async/periodic_timer.h"
#include "cloud/cloud_sync_engine.h"
#include "cloud/cloud_sync_state.h"
#include "state/app_lifecycle.h"
#include "state/registry.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class AppController;
class CloudVault;
class SettingsStore;
class WifiPasswordStore;

// The one owner of the cloud sync engine: it wires the engine to the application controller and
// the stores, passes the foreground and background on, ticks at once when the selected profile
// changes, and publishes the engine's CloudSyncState to the settings card, the journal dialog and
// the root view.
class CloudSyncController : public QObject, public std::enable_shared_from_this<CloudSyncController> {
    Q_OBJECT
public:
    struct Parts {
        std::shared_ptr<AppController> app;
        std::shared_ptr<CloudVault> vault;
        std::shared_ptr<SettingsStore> settings;
        std::shared_ptr<WifiPasswordStore> wifi;
        QPointer<AppLifecycle> lifecycle;
        TimerFactory timers = qtTimerFactory();
        CloudSyncEngine::Clock clock = &std::chrono::steady_clock::now;
        // False creates no engine (the registry's flag is always true).
        bool enabled = true;
    };

    // Nothing runs until build().
    static std::shared_ptr<CloudSyncController> create(Parts parts);
    ~CloudSyncController() override;

    const CloudSyncState& state() const { return m_state; }

    // Creates the engine, listens to the application's state and lifecycle, and schedules the
    // engine's start right after the current task.
    void build();
    // Disconnects and disposes of the engine; nothing is published afterwards.
    void dispose();

    // "Synchronize now"; completes at once without an engine.
    QCoro::Task<> syncNow();
    // Settles a conflict (true keeps the cloud's configuration); its failures reach the caller.
    // Completes at once without an engine.
    QCoro::Task<> resolve(bool useRemote);
    void didChangeAppLifecycleState(AppLifecycle::State state);

signals:
    void stateChanged();

private:
    explicit CloudSyncController(Parts parts);
    void scheduleTick();

    Parts m_parts;
    CloudSyncState m_state;
    std::shared_ptr<CloudSyncEngine> m_engine;
    std::optional<Profile> m_selected;
};

// Always true: cloud sync is part of every build of the application.
extern const RegistryEntry<bool> cloudSyncEnabledProvider;
// The cloud sync controller of the registry, created on its first read and disposed with it.
extern const RegistryEntry<CloudSyncController> cloudSyncProvider;
