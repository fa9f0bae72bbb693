#pragma once

// The cloud screens over the real vault: this device's HttpCloudVault over in-memory stores and
// the fake cloud service on loopback, the UI fixture's controller over that vault, and another
// device with a vault of its own that owns a profile on the service and grants sharing codes
// for it. The profile's one controller is the fake controller "c1", which answers "/sites".

#include "cloud/http_cloud_vault.h"
#include "state/app_providers.h"
#include "state/cloud_sync_controller.h"
#include "support/fake_cloud_service.h"
#include "support/fake_key_value_store.h"
#include "support/fake_timers.h"
#include "support/run_task.h"
#include "support/ui/ui_fixture.h"

#include <QByteArray>

#include <chrono>
#include <memory>

namespace testsupport {

// "Cafe" with the controller "c1" (the fake controller's host) and its API key.
inline Profile cloudCafe(const QString& id = QStringLiteral("p-cafe"))
{
    SavedController controller;
    controller.id = QStringLiteral("c1");
    controller.name = QStringLiteral("Main");
    controller.host = QStringLiteral("c1");
    controller.apiKey = QStringLiteral("key-1");
    Profile profile;
    profile.id = id;
    profile.name = QStringLiteral("Cafe");
    profile.controllers = { controller };
    profile.activeControllerId = controller.id;
    return profile;
}

inline Json cloudCafeSettings()
{
    return Json { { "language", nullptr }, { "validity_presets", Json::array({ 60 }) } };
}

// A device of its own over fakes: it owns "Cafe" on the service and grants codes for it.
struct OtherDevice {
    explicit OtherDevice(FakeCloudService& service)
    {
        owned = runTask(vault->save(cloudCafe(QStringLiteral("p-other")), cloudCafeSettings(), service.url()));
        runTask(vault->finishSave(owned));
    }
    ~OtherDevice() { vault->close(); }

    // A sharing code for one device or several, without expiry.
    QString grant(bool singleDevice = false)
    {
        return runTask(vault->grantAccess(owned.cloud, QStringLiteral("Desk"), singleDevice, std::nullopt));
    }

    std::shared_ptr<FakeKeyValueStore> secure = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<FakeKeyValueStore> data = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<HttpCloudVault> vault = HttpCloudVault::create(std::make_shared<CloudHttp>(), secure, data);
    Profile owned;
};

// Streams that give up within seconds, so a held or silent stream ends inside a test.
inline HttpCloudVault::Options quickCloudStreams()
{
    HttpCloudVault::Options options;
    options.streamHeaderLimit = std::chrono::milliseconds(2000);
    options.streamIdleLimit = std::chrono::milliseconds(5000);
    return options;
}

struct CloudUiRig {
    CloudUiRig()
    {
        f.core.controller.on(QStringLiteral("c1"), QStringLiteral("/sites"),
            FakeController::Reply::json(200, R"({"data":[{"id":"a","name":"a"}]})"));
        // The real sync controller over the fixture's controller, stores and lifecycle, with timers
        // and a clock the test moves; created on its first read, as the registry's own entry is.
        f.registry.override(cloudSyncProvider, [this](Registry& registry) {
            CloudSyncController::Parts parts;
            parts.enabled = *registry.read(cloudSyncEnabledProvider);
            if (parts.enabled) {
                parts.app = f.core.app;
                parts.vault = vault;
                parts.settings = registry.read(settingsStoreProvider);
                parts.wifi = registry.read(wifiPasswordStoreProvider);
                parts.lifecycle = f.core.lifecycle.get();
                parts.timers = syncTimers.factory();
                parts.clock = [this] { return now; };
            }
            auto controller = CloudSyncController::create(std::move(parts));
            controller->build();
            registry.onDispose([controller] { controller->dispose(); });
            return controller;
        });
    }
    ~CloudUiRig() { vault->close(); }

    // "Cafe" saved to the service by this device and installed here as its own.
    Profile ownHere()
    {
        const Profile saved = runTask(vault->save(cloudCafe(), cloudCafeSettings(), service.url()));
        return runTask(f.app().installCloudProfile(saved));
    }

    // The other device's "Cafe" joined here with a sharing code, installed as a member profile
    // and selected.
    Profile memberHere(OtherDevice& other)
    {
        const CloudJoin joined = runTask(vault->join(service.url(), other.grant()));
        const Profile installed = runTask(f.app().installCloudProfile(joined.profile, true));
        runTask(vault->acknowledge(joined));
        select(installed.id);
        return installed;
    }

    void select(const QString& profileId)
    {
        runTask(f.core.profiles->setSelectedId(profileId));
        f.loadProfiles();
    }

    CloudSyncController& sync() { return *f.registry.read(cloudSyncProvider); }

    // Requests that reached the service, whatever their route.
    int requests() const { return int(service.server().requests().size()); }

    FakeCloudService service;
    std::shared_ptr<FakeKeyValueStore> secure = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<FakeKeyValueStore> data = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<HttpCloudVault> vault
        = HttpCloudVault::create(std::make_shared<CloudHttp>(), secure, data, quickCloudStreams());
    // The sync engine's timers and clock.
    FakeTimers syncTimers;
    std::chrono::steady_clock::time_point now { std::chrono::hours(1) };
    UiFixture f { vault };
};

} // namespace testsupport
