// Settings, tray mode and cloud profiles.

#include "state/app_controller.h"

#include "cloud/cloud_config.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_vault.h"
#include "platform/menu_bar_service.h"
#include "state/cloud_settings_sync.h"
#include "storage/profile_store.h"
#include "storage/settings_store.h"

namespace {

bool sameLink(const CloudProfileBinding& a, const CloudProfileBinding& b)
{
    // Two bindings are the same link when server and id match; revision, owner and other fields
    // are ignored.
    return a.server == b.server && a.id == b.id;
}

} // namespace

QCoro::Task<void> AppController::loadSettings()
{
    auto self = shared_from_this();
    const std::shared_ptr<SettingsStore> settings = m_deps.settingsStore;

    // An unreadable setting keeps what the state has; only the tray is worth an error.
    try {
        // A failed read leaves the state's Wi-Fi visibility as it was.
        const bool visible = co_await settings->getWifiVisible();
        // The controller may be disposed while the read is pending, so state is touched only if it
        // is still alive.
        if (!m_disposed)
            applyWifiVisible(visible);
    } catch (...) {
    }

    bool mode = false;
    try {
        // If the mode cannot be read, the tray service is not initialised during this load.
        mode = co_await settings->getMenuBarMode();
    } catch (...) {
        co_return;
    }
    if (m_disposed)
        co_return;
    update([&](AppState& s) { s.menuBarModeEnabled = mode; });

    std::exception_ptr failure;
    try {
        // The tray is initialised with the stored mode; only its failure becomes a visible error.
        co_await m_deps.menuBarService->init(mode);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && !m_disposed) {
        const auto error = std::make_shared<const AppError>(msg(failure));
        update([&](AppState& s) { s.error = error; });
    }
}

QCoro::Task<void> AppController::toggleMenuBarMode()
{
    auto self = shared_from_this();
    // Kept so that the switch can be put back if storing or applying fails.
    const bool old = m_state.menuBarModeEnabled;
    const bool next = !old;
    // The switch moves at once; it moves back only if the change does not take.
    update([&](AppState& s) {
        s.menuBarModeEnabled = next;
        s.error = nullptr;
    });
    const std::shared_ptr<SettingsStore> settings = m_deps.settingsStore;
    const std::shared_ptr<MenuBarService> menuBar = m_deps.menuBarService;
    std::exception_ptr failure;
    try {
        // Storing comes first, so a failed store leaves the tray untouched.
        co_await settings->setMenuBarMode(next);
        co_await menuBar->setEnabled(next);
    } catch (...) {
        failure = std::current_exception();
    }
    // A value already stored stays: the next start applies it and reports the tray's failure then.
    if (failure && !m_disposed) {
        const auto error = std::make_shared<const AppError>(msg(failure));
        update([&](AppState& s) {
            // Only the state is rolled back; neither the store nor the tray is written again.
            s.menuBarModeEnabled = old;
            s.error = error;
        });
    }
}

QCoro::Task<Profile> AppController::installCloudProfile(Profile profile, bool remote)
{
    auto self = shared_from_this();
    // A null binding marks a purely local profile, which skips all link checks below.
    const std::shared_ptr<const CloudProfileBinding> incoming = profile.cloud;
    const QString incomingId = profile.id;
    const std::shared_ptr<ProfileStore> profiles = m_deps.profileStore;
    const std::shared_ptr<SettingsStore> settings = m_deps.settingsStore;
    const std::shared_ptr<WifiPasswordStore> wifi = m_deps.wifiPasswordStore;
    const std::shared_ptr<CloudVault> vault = m_deps.cloudVault;
    const std::shared_ptr<CloudSettingsApplied> applied = m_deps.cloudSettingsApplied;

    if (incoming) {
        // Every stored profile is checked; any check that throws aborts the install before
        // anything is written.
        const QList<Profile> stored = co_await profiles->list();
        for (const Profile& existing : stored) {
            // linked is true when the stored profile points at the same server and id as the
            // incoming one.
            const bool linked = existing.cloud && sameLink(*existing.cloud, *incoming);
            // A member copy never replaces the owner's own profile.
            if (linked && existing.cloud->owner && !incoming->owner)
                throw CloudException(QStringLiteral("owner_profile_exists"));
            // Only an owner's first upload of its own unlinked profile may take a used id.
            if (existing.id == incomingId && !linked && (existing.cloud || !incoming->owner))
                throw CloudException(QStringLiteral("profile_conflict"));
            // Example: stored revision 5 with incoming 4 is refused; incoming 5 or 6 is accepted.
            if (linked && incoming->revision < existing.cloud->revision)
                throw CloudException(QStringLiteral("stale_configuration"));
            if (linked) {
                // This device's own state survives an update, its log-sync switch included.
                const auto binding = std::make_shared<const CloudProfileBinding>(
                    incoming->copyWith({ .syncLogs = existing.cloud->syncLogs }));
                // Device-specific fields come from the stored profile, while the binding is the
                // incoming one with the stored syncLogs.
                profile = cloudProfileWithDeviceState(profile, existing).copyWith({ .cloud = binding });
            }
        }
    }

    // Only remote installs write the synced settings into this device's stores.
    if (remote && profile.cloud) {
        const Profile applying = profile;
        const Json synced = profile.cloud->settings;
        const bool changed = co_await applyCloudSettings(applying, synced, settings, wifi);
        // The applied counter is bumped only when applying changed something and a listener
        // exists.
        if (changed && applied)
            applied->bump();
        // The hash of what this device holds now lets the sync engine see later local changes.
        const Json collected = co_await collectCloudSettings(applying, settings, wifi);
        const auto binding = std::make_shared<const CloudProfileBinding>(
            profile.cloud->copyWith({ .configHash = cloudConfigHash(profile, collected) }));
        profile = profile.copyWith({ .cloud = binding });
    }

    const Profile installed = profile;
    // The store is written before the state; owners then finish the vault save, while member
    // copies skip it.
    co_await profiles->upsert(installed);
    update([&](AppState& s) { s.profiles = withProfile(s.profiles, installed); });
    if (installed.cloud && installed.cloud->owner)
        co_await vault->finishSave(installed);
    co_return installed;
}

QCoro::Task<void> AppController::deleteCloudProfile()
{
    auto self = shared_from_this();
    const std::optional<Profile> selected = m_state.selectedProfile();
    // Only an owner deletes the cloud copy; members leave through leaveCloudProfile.
    if (!selected || !selected->cloud || !selected->cloud->owner)
        co_return;
    const std::shared_ptr<ProfileStore> profiles = m_deps.profileStore;
    // The vault deletion comes first, so if it throws the local profile keeps its binding.
    co_await m_deps.cloudVault->deleteProfile(*selected);
    // The profile stays on this device as a plain local profile.
    const Profile local = selected->withoutCloud();
    co_await profiles->upsert(local);
    // The store is written even after disposal; only the state update is skipped.
    if (m_disposed)
        co_return;
    update([&](AppState& s) {
        s.profiles = withProfile(s.profiles, local);
        s.cloudLogPending = false;
    });
}

QCoro::Task<void> AppController::leaveCloudProfile()
{
    auto self = shared_from_this();
    const std::optional<Profile> selected = m_state.selectedProfile();
    // Only members may leave; an owner's profile is ignored here.
    if (!selected || !selected->cloud || selected->cloud->owner)
        co_return;
    // The vault's data is forgotten first, then the connection ends, then the whole profile is
    // removed.
    co_await m_deps.cloudVault->forget(*selected);
    disconnect();
    co_await removeProfile(selected->id);
}
