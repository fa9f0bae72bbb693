/*
 * Builds, copies and stores Profile values. Each with- and without- method edits a copy of the
 * controller list and returns a new Profile through copyWith, leaving the original untouched.
 * toJson writes proxy_sync, activeControllerId and lastUsedAt only when they are set; fromJson
 * reads a missing one as false or none. qHash mixes the fields that operator== compares. It takes
 * the cloud pointer and the controller count rather than their contents, so equal profiles still
 * hash equal.
 */
#include "models/profile.h"

#include <QHashFunctions>

#include <algorithm>

Profile Profile::create(const QString& name)
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    Profile profile;
    profile.id = idFor(std::chrono::duration_cast<std::chrono::microseconds>(now));
    profile.name = name;
    return profile;
}

QString Profile::idFor(std::chrono::microseconds sinceEpoch)
{
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // Negative times are clamped to 0, which gives "p0".
    auto value = static_cast<unsigned long long>(std::max<long long>(sinceEpoch.count(), 0));
    QString text;
    // A do-while, so that zero still yields one digit. Example: 100 microseconds is 2 * 36 + 28,
    // so the digits are "2s" and the id is "p2s".
    do {
        text.prepend(QLatin1Char(digits[value % 36]));
        value /= 36;
    } while (value != 0);
    return u'p' + text;
}

Profile Profile::copyWith(const Changes& changes) const
{
    Profile copy = *this;
    if (changes.name)
        copy.name = *changes.name;
    // cloud is a pointer, and null means keep, so a change cannot clear it; withoutCloud does
    // that.
    if (changes.cloud)
        copy.cloud = changes.cloud;
    if (changes.proxySync)
        copy.proxySync = *changes.proxySync;
    if (changes.controllers)
        copy.controllers = *changes.controllers;
    if (changes.lastUsedAt)
        copy.lastUsedAt = changes.lastUsedAt;
    // clearActiveIf wins over activeControllerId, but only when it is set and equals the current
    // active id. An unset current id never matches.
    if (changes.clearActiveIf && changes.clearActiveIf == activeControllerId)
        copy.activeControllerId.reset();
    else if (changes.activeControllerId)
        copy.activeControllerId = changes.activeControllerId;
    return copy;
}

Profile Profile::withController(const SavedController& controller) const
{
    QList<SavedController> list = controllers;
    const auto it
        = std::find_if(list.begin(), list.end(), [&](const SavedController& c) { return c.id == controller.id; });
    if (it != list.end())
        *it = controller;
    else
        list.append(controller);
    // The designated initialiser leaves every other change unset, so only the list is replaced.
    return copyWith({ .controllers = list });
}

Profile Profile::withoutController(const QString& controllerId) const
{
    QList<SavedController> list = controllers;
    list.removeIf([&](const SavedController& c) { return c.id == controllerId; });
    // Both changes go in one copy. Example: removing "c1" while it is active leaves no active id.
    return copyWith({ .controllers = list, .clearActiveIf = controllerId });
}

Profile Profile::withoutCloud() const
{
    Profile copy = *this;
    copy.cloud.reset();
    return copy;
}

bool Profile::contains(const QString& controllerId) const
{
    return std::any_of(
        controllers.begin(), controllers.end(), [&](const SavedController& c) { return c.id == controllerId; });
}

std::optional<SavedController> Profile::activeController() const
{
    if (controllers.isEmpty())
        return std::nullopt;
    for (const SavedController& c : controllers) {
        if (c.id == activeControllerId)
            return c;
    }
    // An active id that names no saved controller falls back to the first, as does an unset one.
    return controllers.front();
}

Json Profile::toJson() const
{
    Json object = Json::object();
    object["id"] = json::toStd(id);
    object["name"] = json::toStd(name);
    if (cloud)
        object["cloud"] = cloud->toJson();
    if (proxySync)
        object["proxy_sync"] = true;
    Json list = Json::array();
    for (const SavedController& c : controllers)
        list.push_back(c.toJson());
    object["controllers"] = std::move(list);
    if (activeControllerId)
        object["activeControllerId"] = json::toStd(*activeControllerId);
    if (lastUsedAt)
        object["lastUsedAt"] = json::toStd(profiletime::write(*lastUsedAt));
    return object;
}

Profile Profile::fromJson(const Json& object)
{
    Profile profile;
    profile.id = json::textOf(object, { "id" }).value_or(QString());
    profile.name = json::textOf(object, { "name" }).value_or(QString());
    // A cloud value that is not an object is ignored. An object goes to
    // CloudProfileBinding::fromJson, and its failures propagate.
    if (const Json* cloud = json::present(object, "cloud"); cloud && cloud->is_object())
        profile.cloud = std::make_shared<const CloudProfileBinding>(CloudProfileBinding::fromJson(*cloud));
    profile.proxySync = json::flagOf(object, "proxy_sync");
    if (const Json* list = json::present(object, "controllers"); list && list->is_array()) {
        for (const Json& element : *list) {
            // Entries that are not objects are skipped, and the rest are kept.
            if (element.is_object())
                profile.controllers.append(SavedController::fromJson(element));
        }
    }
    // An empty active id counts as none.
    if (auto active = json::textOf(object, { "activeControllerId" }); active && !active->isEmpty())
        profile.activeControllerId = std::move(active);
    profile.lastUsedAt = json::dateTimeOf(object, "lastUsedAt");
    return profile;
}

size_t qHash(const Profile& p, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, p.id);
    seed = combine(seed, p.name);
    seed = combine(seed, p.activeControllerId.value_or(QString()));
    seed = combine(seed, p.lastUsedAt ? p.lastUsedAt->toMSecsSinceEpoch() : qint64(-1));
    seed = combine(seed, p.controllers.size());
    // Hashes the pointer, in line with cloud being compared by identity.
    seed = combine(seed, reinterpret_cast<quintptr>(p.cloud.get()));
    seed = combine(seed, p.proxySync);
    return seed;
}
