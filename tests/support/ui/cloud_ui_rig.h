#pragma once

// The cloud screens over the real vault: this device's HttpCloudVault over in-memory stores and
// the fake cloud service on loopback, the UI fixture's controller over that vault, and another
// device with a vault of its own that owns a profile on the service and grants sharing codes
// for it. The profile's one controller is the fake controller "c1", which answers "/sites".

#include "cloud/http_cloud_vault.h"
#include "support/fake_cloud_service.h"
#include "support/fake_key_value_store.h"
#include "support/run_task.h"
#include "support/ui/ui_fixture.h"

#include <QByteArray>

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

struct CloudUiRig {
    CloudUiRig()
    {
        f.core.controller.on(QStringLiteral("c1"), QStringLiteral("/sites"),
            FakeController::Reply::json(200, R"({"data":[{"id":"a","name":"a"}]})"));
    }
    ~CloudUiRig() { vault->close(); }

    // "Cafe" saved to the service by this device and installed here as its own.
    Profile ownHere()
    {
        const Profile saved = runTask(vault->save(cloudCafe(), cloudCafeSettings(), service.url()));
        return runTask(f.app().installCloudProfile(saved));
    }

    // Requests that reached the service, whatever their route.
    int requests() const { return int(service.server().requests().size()); }

    FakeCloudService service;
    std::shared_ptr<FakeKeyValueStore> secure = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<FakeKeyValueStore> data = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<HttpCloudVault> vault = HttpCloudVault::create(std::make_shared<CloudHttp>(), secure, data);
    UiFixture f { vault };
};

} // namespace testsupport
