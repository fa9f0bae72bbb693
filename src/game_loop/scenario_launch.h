#pragma once

// Starts the real application for a scenario: the root view over a registry of its own in which
// every store the screens reach is in memory, the controller client speaks to an in-process mock
// controller through a function transport, discovery answers with two fixed devices and the tray
// does nothing. Nothing is read from or written to the user's stores, and no network is touched.

#include "api/discovery.h"
#include "api/http_transport.h"
#include "models/json_read.h"
#include "models/profile.h"
#include "models/saved_controller.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Registry;

namespace game_loop {

class LiveDriver;

// Shows the application's root view over the registry in the scenario window, and keeps the
// registry until the window is gone.
using MountRoot = std::function<void(std::unique_ptr<Registry> registry)>;

// "Café Central" (id1, 192.168.1.1) and "Rooftop Bar" (id2, 192.168.1.2), API key "x".
QList<SavedController> sampleControllers();
// One profile per controller, named after it, with it as its only and active controller.
QList<Profile> sampleProfiles(const QList<SavedController>& controllers);
QList<Discovered> sampleDevices();

struct LaunchOptions {
    // Every request of the mock is refused with 401.
    bool failing = false;
    bool onboardingSeen = true;
    QList<SavedController> profiles = sampleControllers();
};

// A new registry with the scenario's entries in place, before anything reads them.
std::unique_ptr<Registry> scenarioRegistry(const LaunchOptions& options);

// Mounts the root view over scenarioRegistry and waits (30 s at most) for the first key.
QCoro::Task<void> launch(
    std::shared_ptr<LiveDriver> driver, MountRoot mount, QString firstKey, LaunchOptions options = {});

// The mock controller: each reply comes 150 ms after its request.
QCoro::Task<HttpResponse> happyPath(HttpRequest request);
QCoro::Task<HttpResponse> failingReply(HttpRequest request);
// Status 200 with the compact JSON text and a "content-type" of "application/json".
HttpResponse jsonReply(const Json& object);
// Two sample devices after 600 ms, whatever the time-out.
QCoro::Task<QList<Discovered>> fakeDiscovery(std::optional<std::chrono::milliseconds> timeout);

} // namespace game_loop
