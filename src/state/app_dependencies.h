#pragma once

#include "api/client_factory.h"
#include "state/periodic_timer.h"

#include <QDateTime>

#include <functional>
#include <memory>

class AppLifecycle;
class CloudVault;
class ProfileStore;
class WifiPasswordStore;

// Everything the application controller reaches outside itself. The registry fills it with the
// product's parts; tests and the scenario driver with fakes.
struct AppDependencies {
    ClientFactory clientFactory;
    DiscoverFn discover;
    std::shared_ptr<ProfileStore> profileStore;
    std::shared_ptr<WifiPasswordStore> wifiPasswordStore;
    std::shared_ptr<CloudVault> cloudVault;
    std::shared_ptr<AppLifecycle> lifecycle;
    // The current local time.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    TimerFactory timers = qtTimerFactory();
};
