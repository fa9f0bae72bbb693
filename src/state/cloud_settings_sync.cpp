/*
 * Carries device settings between the local stores and a cloud profile's JSON.
 * collectCloudSettings reads the language, shareable WiFi by controller, validity presets and
 * voucher presets into one object. applyCloudSettings takes such an object section by section: it
 * validates and normalises each one, compares it with what is stored and writes only what differs.
 * CloudSettingsApplied is a counter kept in the registry, raised by callers after a sync changed
 * something.
 */
#include "state/cloud_settings_sync.h"

#include "models/profile_share_code.h"
#include "models/voucher_preset.h"
#include "storage/settings_store.h"
#include "storage/wifi_password_store.h"

#include <QHash>

#include <limits>

namespace {

// Only JSON integers count: 30.0 or "30" make the whole list unusable.
std::optional<QList<qint64>> wholeNumbers(const Json& list)
{
    QList<qint64> numbers;
    for (const Json& element : list) {
        if (!element.is_number_integer())
            return std::nullopt;
        if (element.is_number_unsigned()
            && element.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max())) {
            // Beyond any preset's range; normalising drops it like any other value out of range.
            numbers.append(0);
            continue;
        }
        // By this point the value is signed or fits in qint64, so the conversion keeps it.
        numbers.append(element.get<qint64>());
    }
    return numbers;
}

const Json* member(const Json& object, const char* key)
{
    // Anything that is not an object, and any missing key, yields null. Callers treat a wrong
    // shape the same as an absent section.
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

QCoro::Task<bool> applyValidityPresets(std::shared_ptr<SettingsStore> store, Json list)
{
    // An empty list is ignored, so synced settings can never clear the validity presets.
    if (!list.is_array() || list.empty())
        co_return false;
    const std::optional<QList<qint64>> numbers = wholeNumbers(list);
    if (!numbers)
        co_return false;
    // If normalising leaves nothing, for example when every value is out of range, nothing is
    // written.
    const QList<qint64> normalized = normalizeValidityPresets(*numbers);
    if (normalized.isEmpty())
        co_return false;
    const QList<qint64> stored = co_await store->getValidityPresets();
    // Equal lists are not rewritten, so an unchanged sync reports false and views do not reload.
    if (normalized == stored)
        co_return false;
    co_await store->setValidityPresets(normalized);
    co_return true;
}

QCoro::Task<bool> applyVoucherPresets(std::shared_ptr<SettingsStore> store, Json list)
{
    if (!list.is_array())
        co_return false;
    QList<VoucherPreset> presets;
    for (const Json& element : list) {
        // Malformed presets are dropped one at a time. The validity list is different: one bad
        // element discards it entirely.
        if (std::optional<VoucherPreset> preset = VoucherPreset::fromJson(element))
            presets.append(*preset);
    }
    const QList<VoucherPreset> normalized = normalizeVoucherPresets(presets);
    if (normalized.isEmpty())
        co_return false;
    const std::optional<QList<VoucherPreset>> stored = co_await store->getVoucherPresets();
    // Stored presets that were never set compare as an empty list. Since normalized is non-empty
    // here, that case always leads to a write.
    if (normalized == stored.value_or(QList<VoucherPreset> {}))
        co_return false;
    co_await store->setVoucherPresets(normalized);
    co_return true;
}

QCoro::Task<bool> applyControllerWifi(std::shared_ptr<WifiPasswordStore> wifi, QString controllerId, Json list)
{
    const QSet<QString> hidden = co_await wifi->hiddenNetworks(controllerId);
    const QList<WifiNetwork> manual = co_await wifi->manualNetworks(controllerId);
    const WifiPasswords overrides = co_await wifi->overrides(controllerId);
    QHash<QString, QString> known;
    for (const WifiNetwork& network : manual) {
        if (network.password && !network.password->isEmpty())
            known.insert(network.name, *network.password);
    }
    // Overrides are inserted after the manual passwords, so an override replaces a manual password
    // for the same SSID. Manual networks with an empty password are not counted as known.
    for (const auto& [ssid, password] : overrides)
        known.insert(ssid, password);

    // known stays as it was read: a later entry for the same SSID is written as well.
    bool changed = false;
    for (const Json& element : list) {
        if (!element.is_object())
            continue;
        const std::optional<SharedWifi> entry = SharedWifi::fromJson(element);
        // Networks hidden for this controller never receive an override from the cloud.
        if (!entry || hidden.contains(entry->ssid))
            continue;
        const auto current = known.constFind(entry->ssid);
        // Example: known holds "Cafe" with "abc"; an entry "Cafe"/"abc" is skipped and
        // "Cafe"/"xyz" is written.
        if (current != known.constEnd() && *current == entry->password)
            continue;
        // Writes are awaited one by one. A failing write ends the function, and the earlier writes
        // stay.
        co_await wifi->setOverride(controllerId, entry->ssid, entry->password);
        changed = true;
    }
    co_return changed;
}

} // namespace

QCoro::Task<Json> collectCloudSettings(
    Profile profile, std::shared_ptr<SettingsStore> settings, std::shared_ptr<WifiPasswordStore> wifi)
{
    Json result = Json::object();
    const std::optional<QString> language = co_await settings->getLanguage();
    // An unset language is written as JSON null, not left out, which keeps the documented key set.
    result["language"] = language ? Json(json::toStd(*language)) : Json(nullptr);

    const SharedWifiByController shared = co_await profileWifiForSharing(profile, wifi);
    Json byController = Json::object();
    for (const auto& [controllerId, networks] : shared) {
        Json list = Json::array();
        for (const SharedWifi& network : networks)
            list.push_back(network.toJson());
        byController[json::toStd(controllerId)] = std::move(list);
    }
    result["wifi"] = std::move(byController);

    const QList<qint64> minutes = co_await settings->getValidityPresets();
    Json validity = Json::array();
    for (const qint64 value : minutes)
        validity.push_back(value);
    result["validity_presets"] = std::move(validity);

    const std::optional<QList<VoucherPreset>> presets = co_await settings->getVoucherPresets();
    // Null tells "never set" apart from an empty list of presets.
    if (presets) {
        Json list = Json::array();
        for (const VoucherPreset& preset : *presets)
            list.push_back(preset.toJson());
        result["voucher_presets"] = std::move(list);
    } else {
        result["voucher_presets"] = nullptr;
    }
    co_return result;
}

QCoro::Task<bool> applyCloudSettings(Profile profile, Json settings, std::shared_ptr<SettingsStore> settingsStore,
    std::shared_ptr<WifiPasswordStore> wifi)
{
    bool changed = false;
    if (const Json* validity = member(settings, "validity_presets")) {
        const Json list = *validity;
        // The section is applied before changed is combined with the result, so a change in an
        // earlier section never skips a later one.
        const bool written = co_await applyValidityPresets(settingsStore, list);
        changed = changed || written;
    }
    if (const Json* presets = member(settings, "voucher_presets")) {
        const Json list = *presets;
        const bool written = co_await applyVoucherPresets(settingsStore, list);
        changed = changed || written;
    }
    const Json* shared = member(settings, "wifi");
    if (shared && shared->is_object()) {
        const Json byController = *shared;
        // Only the profile's own controllers are looked up; entries for any other id are ignored.
        for (const SavedController& controller : profile.controllers) {
            const Json* list = member(byController, json::toStd(controller.id).c_str());
            if (!list || !list->is_array())
                continue;
            const Json entries = *list;
            const bool written = co_await applyControllerWifi(wifi, controller.id, entries);
            changed = changed || written;
        }
    }
    co_return changed;
}

CloudSettingsApplied::CloudSettingsApplied(QObject* parent)
    : QObject(parent)
{
}

qint64 CloudSettingsApplied::bump()
{
    // Example: a value of 0 becomes 1, changed(1) is emitted and 0 is returned.
    const qint64 previous = m_value;
    m_value = previous + 1;
    emit changed(m_value);
    return previous;
}

// Each registry gets its own counter, starting at 0.
const RegistryEntry<CloudSettingsApplied> cloudSettingsAppliedProvider(
    "cloudSettingsAppliedProvider", [](Registry&) { return std::make_shared<CloudSettingsApplied>(); });
