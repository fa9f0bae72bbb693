#pragma once

#include "api/client_factory.h"
#include "async/periodic_timer.h"

#include <QDateTime>

#include <functional>
#include <memory>

class AppLifecycle;
class CloudSettingsApplied;
class CloudVault;
class MenuBarService;
class ProfileStore;
class ProxyJournalOutbox;
class ReviewPrompt;
class SettingsStore;
class VoucherHistoryStore;
class WifiPasswordStore;

namespace platform {
class Environment;
}

// Everything the application controller reaches outside itself. The registry fills it with the
// product's parts; tests and the scenario driver with fakes.
struct AppDependencies {
    ClientFactory clientFactory;
    DiscoverFn discover;
    std::shared_ptr<ProfileStore> profileStore;
    std::shared_ptr<WifiPasswordStore> wifiPasswordStore;
    std::shared_ptr<CloudVault> cloudVault;
    std::shared_ptr<AppLifecycle> lifecycle;
    std::shared_ptr<SettingsStore> settingsStore;
    std::shared_ptr<VoucherHistoryStore> historyStore;
    std::shared_ptr<ProxyJournalOutbox> proxyJournalOutbox;
    std::shared_ptr<MenuBarService> menuBarService;
    std::shared_ptr<ReviewPrompt> reviewPrompt;
    // Bumped when a cloud profile's synced settings changed local ones.
    std::shared_ptr<CloudSettingsApplied> cloudSettingsApplied;
    // USERNAME for the history's "user" field.
    std::shared_ptr<const platform::Environment> environment;
    // The current local time.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    TimerFactory timers = qtTimerFactory();
};
