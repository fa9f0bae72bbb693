/*
 * Defines a canonical JSON form: object keys sorted, no whitespace. It strips a profile down to
 * its shareable fields, so credentials and device-local state are left out. It hashes that payload
 * together with the settings as a configuration fingerprint. It also rebuilds a profile from a
 * remote copy while keeping this device's own state.
 */
#include "cloud/cloud_config.h"

#include "cloud/cloud_crypto.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

// Writes objects with members sorted by key, arrays in their order, and scalars through the
// library's writer, all without spaces. For example, {"b":1,"a":[true]} becomes
// {"a":[true],"b":1}.
void writeCanonical(const Json& value, std::string& out)
{
    if (value.is_object()) {
        std::vector<std::pair<QString, const Json*>> members;
        members.reserve(value.size());
        for (auto it = value.begin(); it != value.end(); ++it)
            members.emplace_back(QString::fromStdString(it.key()), &it.value());
        // QString compares UTF-16 code units, which orders characters outside the BMP
        // before U+E000..U+FFFF, unlike a byte-wise comparison of UTF-8.
        std::stable_sort(
            members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        out += '{';
        for (size_t i = 0; i < members.size(); ++i) {
            if (i)
                out += ',';
            // The key is escaped by serialising it as a JSON string. The replace handler turns
            // invalid UTF-8 into the replacement character instead of throwing.
            out += Json(members[i].first.toStdString()).dump(-1, ' ', false, Json::error_handler_t::replace);
            out += ':';
            writeCanonical(*members[i].second, out);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        for (size_t i = 0; i < value.size(); ++i) {
            if (i)
                out += ',';
            writeCanonical(value[i], out);
        }
        out += ']';
    } else {
        // The library's scalar writer escapes exactly '"', '\' and control characters
        // when ASCII escaping is off.
        out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

} // namespace

// Removes the profile's sync and device fields, and each controller's credentials and last-used
// time, from the profile's full JSON form.
Json cloudProfilePayload(const Profile& profile)
{
    Json payload = profile.toJson();
    for (const char* key : { "cloud", "proxy_sync", "activeControllerId", "lastUsedAt" })
        payload.erase(key);
    for (Json& controller : payload["controllers"]) {
        for (const char* key : { "password", "username", "rememberAdminPassword", "lastUsedAt" })
            controller.erase(key);
    }
    return payload;
}

std::string canonicalJson(const Json& value)
{
    std::string out;
    writeCanonical(value, out);
    return out;
}

// Also removes the profile id, so copies of the same content under different ids hash alike.
// Settings are included, so a settings change alters the hash.
QString cloudConfigHash(const Profile& profile, const Json& settings)
{
    Json payload = cloudProfilePayload(profile);
    for (const char* key : { "id", "lastUsedAt", "activeControllerId" })
        payload.erase(key);
    for (Json& controller : payload["controllers"])
        controller.erase("lastUsedAt");
    Json document = Json::object();
    document["profile"] = std::move(payload);
    document["settings"] = settings;
    return CloudCrypto::hash(QString::fromStdString(canonicalJson(document)));
}

// Takes the name, cloud link and controller list from the remote profile. It keeps the id, proxy
// sync, active controller and last-used time of the local one.
Profile cloudProfileWithDeviceState(const Profile& remote, const Profile& local)
{
    QHash<QString, std::optional<QDateTime>> localTimes;
    for (const SavedController& controller : local.controllers)
        localTimes.insert(controller.id, controller.lastUsedAt);
    Profile merged;
    merged.id = local.id;
    merged.name = remote.name;
    merged.cloud = remote.cloud;
    merged.proxySync = local.proxySync;
    for (const SavedController& controller : remote.controllers) {
        Json object = controller.toJson();
        object.erase("lastUsedAt");
        // A controller absent locally gets no last-used time, because the lookup yields an empty
        // optional for unknown ids.
        if (const auto time = localTimes.value(controller.id))
            object["lastUsedAt"] = json::toStd(profiletime::write(*time));
        merged.controllers.append(SavedController::fromJson(object));
    }
    merged.activeControllerId = local.activeControllerId;
    merged.lastUsedAt = local.lastUsedAt;
    return merged;
}
