/*
 * Builds the controller, disposes of it, maps failures to the state's error and holds the small
 * state switches. Every change goes through update, which stores a changed copy and emits
 * stateChanged. dispose bumps the epoch and closes the client, so later results fail the stale
 * checks and are dropped.
 */
#include "state/app_controller.h"

#include "api/certificate_pin.h"
#include "api/unifi_error.h"
#include "async/spawn.h"

std::shared_ptr<AppController> AppController::create(AppDependencies dependencies)
{
    // Plain new is needed because the constructor is private. The shared_ptr is what makes
    // shared_from_this usable.
    return std::shared_ptr<AppController>(new AppController(std::move(dependencies)));
}

AppController::AppController(AppDependencies dependencies)
    : m_deps(std::move(dependencies))
{
}

AppController::~AppController()
{
    dispose();
}

void AppController::dispose()
{
    // The call is idempotent, because the destructor calls it again after the registry may already
    // have done so.
    if (m_disposed)
        return;
    m_disposed = true;
    // Moving the epoch makes every connect or operation still waiting see itself as stale.
    ++m_epoch;
    cancelRefreshTimer();
    if (m_client) {
        m_client->close();
        m_client.reset();
    }
}

void AppController::cancelRefreshTimer()
{
    if (m_refreshTimer) {
        m_refreshTimer->cancel();
        m_refreshTimer.reset();
    }
}

void AppController::closeClient(const std::shared_ptr<UnifiClient>& client)
{
    if (client)
        client->close();
}

QCoro::Task<void> AppController::persist(std::function<QCoro::Task<void>()> write)
{
    // Holds the controller alive across the wait, so update after a failure acts on a live object.
    auto self = shared_from_this();
    try {
        co_await write();
    } catch (...) {
        update([](AppState& s) { s.saveFailed = true; });
    }
}

void AppController::clearError()
{
    update([](AppState& s) { s.error = nullptr; });
}

void AppController::clearSaveNotice()
{
    // Skips the update, and with it the stateChanged signal, when nothing would change.
    if (m_state.saveFailed)
        update([](AppState& s) { s.saveFailed = false; });
}

void AppController::openSettings()
{
    update([](AppState& s) { s.settingsOpen = true; });
}

void AppController::closeSettings()
{
    update([](AppState& s) { s.settingsOpen = false; });
}

QList<Profile> AppController::withProfile(QList<Profile> profiles, const Profile& profile)
{
    for (Profile& existing : profiles) {
        // For example, with profiles {A, B}, a profile with B's id replaces B in place and the
        // list stays two long.
        if (existing.id == profile.id) {
            existing = profile;
            return profiles;
        }
    }
    profiles.append(profile);
    return profiles;
}

std::optional<Profile> AppController::profileOf(const QList<Profile>& profiles, const QString& controllerId)
{
    for (const Profile& profile : profiles) {
        if (profile.contains(controllerId))
            return profile;
    }
    return std::nullopt;
}

bool AppController::isCloudMember(const Profile& profile)
{
    // A cloud profile this device does not own.
    return profile.cloud && !profile.cloud->owner;
}

AppError AppController::msg(std::exception_ptr failure)
{
    try {
        // The failure is rethrown so the catch clauses can sort it by type. They are tried in
        // order, and the first match decides the mapping.
        std::rethrow_exception(failure);
    } catch (const UnifiException& e) {
        return AppError { e.code(), e.message(), e.statusCode(), e.detail(), std::nullopt };
    } catch (const UnifiCertificateException& e) {
        return AppError { UnifiErrorCode::fromController, e.toString(), std::nullopt, std::nullopt, e.host() };
    } catch (const std::exception& e) {
        return AppError::unknown(e);
    } catch (...) {
        return AppError::unknown(QStringLiteral("Unknown failure"));
    }
}
