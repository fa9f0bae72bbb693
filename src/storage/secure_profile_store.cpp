/*
 * Stores the profile list as one JSON array under "profiles" and the selection as plain text under
 * "selected_profile_id". Each operation first takes its turn on m_chain and keeps the turn in a
 * local for its whole body. It then reloads the list through load, which falls back to
 * migrateLegacy when "profiles" is absent or empty. Changes edit that list and write it back whole
 * with save. Each method copies m_store into a local before its first await, so the coroutine
 * holds the store itself.
 */
#include "storage/secure_profile_store.h"

#include "storage/secret_json.h"

namespace {

const QString kProfiles = QStringLiteral("profiles");
const QString kSelected = QStringLiteral("selected_profile_id");
// Saved controllers of versions without profiles: read, never written or removed.
const QString kLegacyControllers = QStringLiteral("controller_profiles");

QString profilesText(const QList<Profile>& profiles)
{
    Json list = Json::array();
    for (const Profile& profile : profiles)
        list.push_back(profile.toJson());
    return json::dump(list);
}

QCoro::Task<> save(std::shared_ptr<KeyValueStore> store, QList<Profile> profiles)
{
    co_await store->write(kProfiles, profilesText(profiles));
}

// Each legacy controller with a nonempty id becomes its own profile: same id and name, that
// controller as its only and active controller, and its last-use time. Non-object elements are
// skipped, and a value that is not an array gives no profiles and no error.
QCoro::Task<QList<Profile>> migrateLegacy(std::shared_ptr<KeyValueStore> store)
{
    const std::optional<QString> text = co_await store->read(kLegacyControllers);
    if (!text || text->isEmpty())
        co_return {};
    const Json legacy = parseSecretJson(*text, QStringLiteral("\"%1\"").arg(kLegacyControllers));
    if (!legacy.is_array())
        co_return {};
    QList<Profile> profiles;
    for (const Json& element : legacy) {
        if (!element.is_object())
            continue;
        const SavedController controller = SavedController::fromJson(element);
        if (controller.id.isEmpty())
            continue;
        Profile profile;
        profile.id = controller.id;
        profile.name = controller.name;
        profile.controllers = { controller };
        profile.activeControllerId = controller.id;
        profile.lastUsedAt = controller.lastUsedAt;
        profiles.append(profile);
    }
    // Writing only a nonempty result leaves "profiles" absent otherwise, so a later load reads the
    // legacy key again; the legacy key itself is never changed.
    if (!profiles.isEmpty())
        co_await save(store, profiles);
    co_return profiles;
}

// A stored value that is not an array, and any element that is not an object, are dropped
// silently; only text that is not JSON throws.
QCoro::Task<QList<Profile>> load(std::shared_ptr<KeyValueStore> store)
{
    const std::optional<QString> text = co_await store->read(kProfiles);
    if (!text || text->isEmpty())
        co_return co_await migrateLegacy(store);
    const Json stored = parseSecretJson(*text, QStringLiteral("\"%1\"").arg(kProfiles));
    QList<Profile> profiles;
    if (!stored.is_array())
        co_return profiles;
    for (const Json& element : stored) {
        if (element.is_object())
            profiles.append(Profile::fromJson(element));
    }
    co_return profiles;
}

} // namespace

SecureProfileStore::SecureProfileStore(std::shared_ptr<KeyValueStore> store)
    : m_store(std::move(store))
{
}

QCoro::Task<QList<Profile>> SecureProfileStore::list()
{
    auto store = m_store;
    // Listing may migrate and write, so it takes its turn like the changes.
    const auto turn = co_await m_chain.next();
    co_return co_await load(store);
}

QCoro::Task<> SecureProfileStore::upsert(Profile profile)
{
    auto store = m_store;
    const auto turn = co_await m_chain.next();
    QList<Profile> profiles = co_await load(store);
    // Only the first profile with the id is replaced; later duplicates stay as they are.
    auto same = std::find_if(
        profiles.begin(), profiles.end(), [&](const Profile& stored) { return stored.id == profile.id; });
    if (same != profiles.end())
        *same = profile;
    else
        profiles.append(profile);
    co_await save(store, profiles);
}

QCoro::Task<> SecureProfileStore::remove(QString id)
{
    auto store = m_store;
    const auto turn = co_await m_chain.next();
    QList<Profile> profiles = co_await load(store);
    // Drops every profile with the id, duplicates included, and saves the list even when nothing
    // matched.
    profiles.removeIf([&](const Profile& stored) { return stored.id == id; });
    co_await save(store, profiles);
    // The selection is read after the list is saved, within the same turn, and cleared only when
    // it names the removed id.
    if (co_await store->read(kSelected) == id)
        co_await store->remove(kSelected);
}

QCoro::Task<std::optional<QString>> SecureProfileStore::selectedId()
{
    auto store = m_store;
    const auto turn = co_await m_chain.next();
    co_return co_await store->read(kSelected);
}

QCoro::Task<> SecureProfileStore::setSelectedId(std::optional<QString> id)
{
    auto store = m_store;
    const auto turn = co_await m_chain.next();
    if (id)
        co_await store->write(kSelected, *id);
    else
        co_await store->remove(kSelected);
}
