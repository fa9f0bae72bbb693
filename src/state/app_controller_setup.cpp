// The add-controller set-up, the LAN scan, profile and controller management, importing a shared
// profile and the answer to a certificate warning.

#include "state/app_controller.h"

#include "api/controller_url.h"
#include "cloud/cloud_vault.h"
#include "models/controller_address.h"
#include "storage/profile_store.h"
#include "storage/store_errors.h"
#include "storage/wifi_password_store.h"

#include <QDebug>

namespace {

QCoro::Task<void> saveAndSelect(std::shared_ptr<ProfileStore> store, Profile profile)
{
    // The profile is stored before it is selected, so the selected id always names a stored
    // profile.
    co_await store->upsert(profile);
    co_await store->setSelectedId(profile.id);
}

QCoro::Task<void> save(std::shared_ptr<ProfileStore> store, Profile profile)
{
    // Wraps upsert as a task-returning function, the form that persist takes.
    co_await store->upsert(profile);
}

QCoro::Task<void> addSharedWifi(std::shared_ptr<WifiPasswordStore> store, QList<std::pair<QString, SharedWifi>> entries)
{
    // Entries are written in order; the first failure propagates and the rest are not written.
    for (const auto& [scope, wifi] : entries)
        co_await store->addManual(scope, wifi.ssid, wifi.password);
}

std::optional<Profile> profileWithId(const QList<Profile>& profiles, const QString& id)
{
    // Returns the first profile with that id, or nothing.
    for (const Profile& profile : profiles) {
        if (profile.id == id)
            return profile;
    }
    return std::nullopt;
}

} // namespace

void AppController::showAddController()
{
    // Edits the selected profile; startProfileSetup passes nothing so that a new profile is made.
    startSetup(m_state.selectedProfile());
}

void AppController::startProfileSetup()
{
    startSetup(std::nullopt);
}

void AppController::startSetup(std::optional<Profile> profile)
{
    // Ignored while a connect is in progress.
    if (m_state.connecting)
        return;
    // Cloud member profiles cannot be edited here.
    if (profile && isCloudMember(*profile))
        return;
    // A fresh profile gets an empty name and isNewProfile is set; a setup already open keeps its
    // returnScreen, so cancelling returns to the screen from before the first setup.
    auto setup = std::make_shared<ConnectionSetup>(ConnectionSetup {
        profile ? *profile : Profile::create(QString()),
        !profile.has_value(),
        m_state.setup ? m_state.setup->returnScreen : m_state.screen,
    });
    update([&](AppState& s) {
        s.setup = setup;
        s.screen = AppScreen::addController;
        s.settingsOpen = false;
        s.error = nullptr;
        s.discovered.clear();
        s.scanFoundNothing = false;
    });
}

void AppController::cancelSetup()
{
    if (m_state.connecting)
        return;
    update([](AppState& s) {
        // Without a setup, cancelling falls back to the connect screen.
        s.screen = s.setup ? s.setup->returnScreen : AppScreen::connect;
        s.setup = nullptr;
        s.error = nullptr;
    });
}

QCoro::Task<void> AppController::finishSetup(
    QString apiKey, QString name, QString host, QString profileName, bool viaProxy)
{
    auto self = shared_from_this();
    const std::shared_ptr<const ConnectionSetup> setup = m_state.setup;
    // Ignored without an open setup or while connecting.
    if (!setup || m_state.connecting)
        co_return;
    apiKey = apiKey.trimmed();
    name = name.trimmed();
    host = host.trimmed();
    profileName = profileName.trimmed();
    // Any field that is empty after trimming stops the setup silently.
    if (apiKey.isEmpty() || name.isEmpty() || host.isEmpty() || profileName.isEmpty())
        co_return;

    std::optional<Profile> target;
    // An existing profile is looked up again in the state, so changes made since the setup began
    // are used; if it was deleted meanwhile, nothing happens.
    if (setup->isNewProfile)
        target = setup->profile.copyWith({ .name = profileName });
    else
        target = profileWithId(m_state.profiles, setup->profile.id);
    if (!target)
        co_return;

    std::optional<QString> id;
    // A saved controller whose host gives the same controllerIdFor value keeps its id, so
    // connecting updates it instead of adding another.
    const QString base = controllerIdFor(host);
    for (const SavedController& controller : std::as_const(target->controllers)) {
        if (controllerIdFor(controller.host) == base) {
            id = controller.id;
            break;
        }
    }
    ConnectOptions options;
    // The profile travels with the connect, which is where it gets stored.
    options.setupProfile = target;
    co_await connect(host, apiKey, viaProxy, name, id, std::move(options));
}

QCoro::Task<void> AppController::scan()
{
    auto self = shared_from_this();
    // Previous errors and the empty-result flag are reset before the scan.
    update([](AppState& s) {
        s.scanning = true;
        s.error = nullptr;
        s.scanFoundNothing = false;
    });
    QList<Discovered> found;
    bool failed = false;
    try {
        const QList<Discovered> replies = co_await m_deps.discover(std::nullopt);
        for (const Discovered& reply : replies) {
            // Only replies that look like controllers are kept.
            if (reply.isLikelyController())
                found.append(reply);
        }
    } catch (...) {
        failed = true;
    }
    update([&](AppState& s) {
        s.scanning = false;
        // Both a failed scan and an empty one report that nothing was found, but a failure keeps
        // the previous list.
        s.scanFoundNothing = failed || found.isEmpty();
        if (!failed)
            s.discovered = found;
    });
}

QCoro::Task<void> AppController::deleteProfile(QString id)
{
    auto self = shared_from_this();
    // The profile is captured before removal, because removeProfile drops it from the state.
    const std::optional<Profile> profile = profileWithId(m_state.profiles, id);
    const bool removed = co_await removeProfile(id);
    // Its cloud keys, outbox and snapshot go with it, or they would stay in the stores for good;
    // not while the store still holds the profile, whose data they still are.
    if (!removed || !profile || !profile->cloud)
        co_return;
    // Any error from the vault is only logged; the deletion still counts as done.
    try {
        co_await m_deps.cloudVault->forget(*profile);
    } catch (...) {
        // The profile is gone as asked; what is left only takes room.
        qWarning().noquote() << "the cloud data of a deleted profile could not be removed";
    }
}

QCoro::Task<bool> AppController::removeProfile(QString id)
{
    auto self = shared_from_this();
    const std::shared_ptr<ProfileStore> store = m_deps.profileStore;
    // Returns false when the store removal fails, which also sets saveFailed.
    bool removed = true;
    try {
        co_await store->remove(id);
    } catch (...) {
        removed = false;
        update([](AppState& s) { s.saveFailed = true; });
    }
    // The state drops the profile even when the store removal failed.
    update([&](AppState& s) {
        s.profiles.removeIf([&](const Profile& profile) { return profile.id == id; });
        // The selection is cleared only if it pointed at this profile.
        if (s.selectedProfileId == id)
            s.selectedProfileId = std::nullopt;
    });
    co_return removed;
}

QCoro::Task<void> AppController::renameProfile(QString id, QString name)
{
    auto self = shared_from_this();
    const std::optional<Profile> profile = profileWithId(m_state.profiles, id);
    // Unknown ids and cloud member profiles are ignored.
    if (!profile || isCloudMember(*profile))
        co_return;
    const Profile renamed = profile->copyWith({ .name = name.trimmed() });
    // The store is written through persist before the state shows the new name.
    std::function<QCoro::Task<void>()> write = [store = m_deps.profileStore, renamed] { return save(store, renamed); };
    co_await persist(std::move(write));
    update([&](AppState& s) { s.profiles = withProfile(s.profiles, renamed); });
}

QCoro::Task<void> AppController::deleteController(QString profileId, QString controllerId)
{
    auto self = shared_from_this();
    const std::optional<Profile> profile = profileWithId(m_state.profiles, profileId);
    // Cloud member profiles cannot lose controllers here.
    if (!profile || isCloudMember(*profile))
        co_return;
    const Profile changed = profile->withoutController(controllerId);
    std::function<QCoro::Task<void>()> write = [store = m_deps.profileStore, changed] { return save(store, changed); };
    co_await persist(std::move(write));
    // The state is updated only after persist returns.
    update([&](AppState& s) { s.profiles = withProfile(s.profiles, changed); });
}

QCoro::Task<void> AppController::importSharedProfile(ProfileShare share)
{
    auto self = shared_from_this();
    // The hosts of a pasted code decide where its API keys are sent: only addresses the
    // add-controller flow would accept are taken.
    QList<SharedController> controllers;
    for (const SharedController& shared : std::as_const(share.controllers)) {
        if (isValidControllerAddress(shared.host))
            controllers.append(shared);
    }
    // A code with no valid host imports nothing.
    if (controllers.isEmpty())
        co_return;

    Profile profile = Profile::create(share.name);
    QList<std::pair<QString, SharedWifi>> wifi;
    for (const SharedController& shared : std::as_const(controllers)) {
        SavedController controller;
        // The id is derived from the host, as in the add-controller flow.
        controller.id = controllerIdFor(shared.host);
        controller.name = shared.name;
        controller.host = shared.host;
        controller.apiKey = shared.apiKey;
        controller.certFingerprint = shared.fingerprint;
        controller.viaProxy = shared.viaProxy;
        profile = profile.withController(controller);
        // Wi-Fi entries are keyed by the controller id they belong to.
        for (const SharedWifi& entry : shared.wifi)
            wifi.append({ controller.id, entry });
    }
    // The first valid controller becomes the active one.
    profile = profile.copyWith({ .activeControllerId = controllerIdFor(controllers.first().host) });

    std::function<QCoro::Task<void>()> write
        = [store = m_deps.profileStore, profile] { return saveAndSelect(store, profile); };
    // The profile is stored and selected before the Wi-Fi passwords are added.
    co_await persist(std::move(write));
    update([&](AppState& s) {
        s.profiles = withProfile(s.profiles, profile);
        s.selectedProfileId = profile.id;
    });
    std::function<QCoro::Task<void>()> addWifi
        = [store = m_deps.wifiPasswordStore, wifi] { return addSharedWifi(store, wifi); };
    co_await persist(std::move(addWifi));
    // Connects straight away to the imported active controller.
    if (const std::optional<SavedController> active = profile.activeController())
        co_await connectController(*active, profile.id);
}

QCoro::Task<void> AppController::trustNewCertificate()
{
    auto self = shared_from_this();
    const std::shared_ptr<const CertificateWarning> warning = m_state.certificateWarning;
    // Nothing happens in shared cloud mode or without a warning.
    if (m_state.sharedCloudMode() || !warning)
        co_return;

    // The warning came from a connect that used the saved pin, so the controller with the same
    // host and that pin is the one, in the profile that holds it: the same host (and so the same
    // controller id) may be saved in several profiles. Without such a pin: the first of that host.
    std::optional<SavedController> controller;
    std::optional<Profile> profile;
    // The first pass requires the saved pin to match; the second accepts any controller with that
    // host.
    for (const bool byPin : { true, false }) {
        for (const Profile& candidateProfile : std::as_const(m_state.profiles)) {
            for (const SavedController& candidate : candidateProfile.controllers) {
                // Saved hosts are normalised before being compared with the host in the warning.
                if (normalizeRoot(candidate.host).host() != warning->host)
                    continue;
                // A controller with no saved pin is compared as if its pin were empty.
                if (byPin && candidate.certFingerprint.value_or(QString()) != warning->expectedFingerprint)
                    continue;
                controller = candidate;
                profile = candidateProfile;
                break;
            }
            if (controller)
                break;
        }
        if (controller)
            break;
    }
    // With no controller for that host, a StateError is thrown and the warning stays.
    if (!controller)
        throw StateError(QStringLiteral("no controller for ") + warning->host);

    // The presented fingerprint replaces the saved pin.
    const SavedController trusted = controller->copyWith(warning->presentedFingerprint);
    const Profile changed = profile->withController(trusted);
    std::function<QCoro::Task<void>()> write = [store = m_deps.profileStore, changed] { return save(store, changed); };
    co_await persist(std::move(write));
    update([&](AppState& s) {
        s.certificateWarning = nullptr;
        s.profiles = withProfile(s.profiles, changed);
    });
    // Reconnects with the newly pinned certificate.
    co_await connectController(trusted, changed.id);
}

void AppController::dismissCertificateWarning()
{
    // Does nothing when no warning is shown.
    if (m_state.certificateWarning)
        update([](AppState& s) { s.certificateWarning = nullptr; });
}
