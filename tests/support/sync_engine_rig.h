#pragma once

// A sync engine over the real vault and the fake cloud service, with the application's side played
// by the rig: a selected profile it keeps, settings it collects, installs it records and applies,
// FakeTimers and a steady clock the test moves.

#include "cloud/cloud_sync_engine.h"
#include "cloud/http_cloud_vault.h"
#include "storage/store_errors.h"
#include "support/fake_cloud_service.h"
#include "support/fake_key_value_store.h"
#include "support/fake_timers.h"
#include "support/run_task.h"

#include <QList>
#include <QPair>

#include <chrono>
#include <memory>
#include <optional>

namespace testsupport {

inline Profile syncedCafe()
{
    SavedController controller;
    controller.id = QStringLiteral("c-main");
    controller.name = QStringLiteral("Main");
    controller.host = QStringLiteral("10.0.0.1");
    controller.apiKey = QStringLiteral("k");
    Profile profile;
    profile.id = QStringLiteral("p1");
    profile.name = QStringLiteral("Cafe");
    profile.controllers = { controller };
    profile.activeControllerId = controller.id;
    return profile;
}

// The profile with its binding's automatic sync switched.
inline Profile withSync(const Profile& profile, bool on = true)
{
    return profile.copyWith(
        { .cloud = std::make_shared<const CloudProfileBinding>(profile.cloud->copyWith({ .syncLogs = on })) });
}

struct SyncEngineRig {
    explicit SyncEngineRig(FakeCloudService& service)
        : fake(service)
    {
        HttpCloudVault::Options options;
        options.streamHeaderLimit = std::chrono::milliseconds(2000);
        options.streamIdleLimit = std::chrono::milliseconds(5000);
        vault = HttpCloudVault::create(std::make_shared<CloudHttp>(), secure, data, options);
        CloudSyncEngine::Callbacks callbacks;
        callbacks.selectedProfile = [this] { return selected; };
        callbacks.collectSettings = [this](Profile profile) { return collect(std::move(profile)); };
        callbacks.installProfile = [this](Profile profile, bool remote) { return install(std::move(profile), remote); };
        callbacks.retryLogs = [this] { return retryLogs(); };
        callbacks.publish = [this](CloudSyncState state) { published.append(state); };
        engine = CloudSyncEngine::create(vault, callbacks, timers.factory(), [this] { return now; });
    }
    ~SyncEngineRig()
    {
        engine->dispose();
        vault->close();
    }

    // An owner profile saved to the service, automatic sync on, selected.
    Profile ownOnService()
    {
        const Profile saved = runTask(vault->save(syncedCafe(), settings, fake.url()));
        runTask(vault->finishSave(saved));
        selected = withSync(saved);
        return *selected;
    }

    CloudSyncPhase phase() const { return engine->state().phase; }
    int requests() const { return int(fake.server().requests().size()); }
    // Runs a tick to its end.
    void tick() { runTask(engine->tick()); }

    QCoro::Task<Json> collect(Profile profile)
    {
        Q_UNUSED(profile);
        // A copy: QCoro moves from an lvalue given to co_return.
        co_return Json(settings);
    }
    QCoro::Task<Profile> install(Profile profile, bool remote)
    {
        installs.append({ profile, remote });
        if (installFailure)
            throw StateError(*installFailure);
        // As the application does: the installed profile keeps its local id and becomes the selection.
        if (selected)
            profile.id = selected->id;
        selected = profile;
        co_return profile;
    }
    QCoro::Task<> retryLogs()
    {
        ++logRetries;
        co_return;
    }

    FakeCloudService& fake;
    std::shared_ptr<FakeKeyValueStore> secure = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<FakeKeyValueStore> data = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<HttpCloudVault> vault;
    std::optional<Profile> selected;
    Json settings = Json { { "language", nullptr }, { "validity_presets", Json::array({ 60 }) } };
    QList<CloudSyncState> published;
    QList<QPair<Profile, bool>> installs;
    std::optional<QString> installFailure;
    int logRetries = 0;
    FakeTimers timers;
    std::chrono::steady_clock::time_point now { std::chrono::hours(1) };
    std::shared_ptr<CloudSyncEngine> engine;
};

} // namespace testsupport
