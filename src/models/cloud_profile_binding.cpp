/*
 * Converts a cloud binding to and from its stored JSON form, checking each field while reading,
 * and copies it with chosen fields replaced. fromJson throws TypeError at the first field of the
 * wrong type, while the two flags are lenient and read as false unless exactly true. toString and
 * sameFields let the secrets stay out of text output while a stored binding can still be compared
 * field by field.
 */
#include "models/cloud_profile_binding.h"

#include "models/errors.h"

#include <limits>

namespace {

QString requiredText(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        throw TypeError(std::string("CloudProfileBinding: \"") + key + "\" must be a text");
    return json::fromStd(it->get<std::string>());
}

// Accepts signed and unsigned JSON integers but refuses an unsigned value above the qint64 maximum
// instead of letting it wrap; floats such as 3.0 are refused too.
qint64 requiredInteger(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it != object.end() && it->is_number_integer()) {
        if (!it->is_number_unsigned() || it->get<std::uint64_t>() <= std::numeric_limits<qint64>::max())
            return it->get<qint64>();
    }
    throw TypeError(std::string("CloudProfileBinding: \"") + key + "\" must be an integer");
}

// Anything but a JSON boolean true, including a missing key, the text "true" or the number 1,
// reads as false.
bool exactlyTrue(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

} // namespace

CloudProfileBinding CloudProfileBinding::copyWith(const Changes& changes) const
{
    CloudProfileBinding copy = *this;
    // Only the fields set in changes are replaced; all others, the key and token included, are
    // copied as they are.
    if (changes.configHash)
        copy.configHash = *changes.configHash;
    if (changes.syncLogs)
        copy.syncLogs = *changes.syncLogs;
    return copy;
}

Json CloudProfileBinding::toJson() const
{
    Json object = Json::object();
    object["server"] = json::toStd(server);
    object["id"] = json::toStd(id);
    object["key"] = json::toStd(key);
    object["token"] = json::toStd(token);
    object["revision"] = revision;
    object["owner"] = owner;
    object["settings"] = settings;
    object["sync_logs"] = syncLogs;
    // Always written, as "" when not yet computed, which fromJson reads back as the same empty
    // text.
    object["config_hash"] = json::toStd(configHash);
    return object;
}

CloudProfileBinding CloudProfileBinding::fromJson(const Json& object)
{
    if (!object.is_object())
        throw TypeError("CloudProfileBinding: not a JSON object");
    CloudProfileBinding binding;
    binding.server = requiredText(object, "server");
    binding.id = requiredText(object, "id");
    binding.key = requiredText(object, "key");
    binding.token = requiredText(object, "token");
    binding.revision = requiredInteger(object, "revision");
    binding.owner = exactlyTrue(object, "owner");
    const auto settings = object.find("settings");
    // settings must be a JSON object, not merely present.
    if (settings == object.end() || !settings->is_object())
        throw TypeError("CloudProfileBinding: \"settings\" must be an object");
    binding.settings = *settings;
    binding.syncLogs = exactlyTrue(object, "sync_logs");
    const auto configHash = object.find("config_hash");
    // A missing or null config_hash both leave the empty default.
    if (configHash != object.end() && !configHash->is_null()) {
        if (!configHash->is_string())
            throw TypeError("CloudProfileBinding: \"config_hash\" must be a text");
        binding.configHash = json::fromStd(configHash->get<std::string>());
    }
    return binding;
}

QString CloudProfileBinding::toString() const
{
    return QStringLiteral("CloudProfileBinding(redacted)");
}

bool CloudProfileBinding::sameFields(const CloudProfileBinding& other) const
{
    return server == other.server && id == other.id && key == other.key && token == other.token
        && revision == other.revision && owner == other.owner && settings == other.settings
        && syncLogs == other.syncLogs && configHash == other.configHash;
}
