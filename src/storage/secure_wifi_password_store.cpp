/*
 * Keeps WiFi data per scope in the key-value store, where "*" holds entries shared by every scope.
 * Manual networks and password overrides each live in one JSON text that holds all scopes.
 * manualRoot and overrideRoot first bring older unscoped layouts into the scoped form, and reads
 * lay a scope's entries over those of "*". The hidden and open SSID sets use one key per scope,
 * named by hiddenKey and openKey, and each holds a sorted JSON array. Every change takes a turn on
 * m_chain, reads its key again and writes the whole value back; reads do not take a turn.
 */
#include "storage/secure_wifi_password_store.h"

#include "models/base64url.h"
#include "storage/secret_json.h"
#include "storage/store_errors.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString kManual = QStringLiteral("wifi_manual_networks");
const QString kOverrides = QStringLiteral("wifi_password_overrides");
// Reads fall back to this scope; removing a manual network, or clearing an override, also clears
// it here.
const QString kEveryController = QStringLiteral("*");

std::string keyOf(const QString& scope)
{
    return json::toStd(scope);
}

// Absent or empty → none; text that is not JSON fails.
QCoro::Task<std::optional<Json>> readJson(std::shared_ptr<KeyValueStore> store, QString key)
{
    const std::optional<QString> text = co_await store->read(key);
    if (!text || text->isEmpty())
        co_return std::nullopt;
    // Text that is not JSON throws a FormatError naming the key, not the text.
    co_return parseSecretJson(*text, QStringLiteral("\"%1\"").arg(key));
}

// ---- manual networks ----

// scope → list of {"ssid", "password"}; the older plain list is the list of "*".
Json manualRoot(const std::optional<Json>& stored)
{
    // E.g. an older [{"ssid":"Cafe"}, 3] becomes {"*": [{"ssid":"Cafe"}]}. A value that is neither
    // array nor object gives an empty root, which the next change writes back.
    Json root = Json::object();
    if (!stored)
        return root;
    if (stored->is_array()) {
        Json everyone = Json::array();
        for (const Json& element : *stored) {
            if (element.is_object())
                everyone.push_back(element);
        }
        root[keyOf(kEveryController)] = std::move(everyone);
    } else if (stored->is_object()) {
        root = *stored;
    }
    return root;
}

QList<Json> entriesOf(const Json& root, const QString& scope)
{
    QList<Json> entries;
    const auto member = root.find(keyOf(scope));
    // A scope that is missing or does not hold an array has no entries, and non-object entries are
    // skipped.
    if (member == root.end() || !member->is_array())
        return entries;
    for (const Json& element : *member) {
        if (element.is_object())
            entries.append(element);
    }
    return entries;
}

QString ssidOf(const Json& entry)
{
    return json::textOf(entry, { "ssid" }).value_or(QString());
}

// Manual networks match SSIDs without regard to case, e.g. "Cafe" and "CAFE"; overrides and the
// hidden and open sets compare exactly.
bool sameSsid(const QString& a, const QString& b)
{
    return a.toLower() == b.toLower();
}

Json listOf(const QList<Json>& entries)
{
    Json list = Json::array();
    for (const Json& entry : entries)
        list.push_back(entry);
    return list;
}

// ---- overrides ----

// Inserts or replaces in place.
void setPassword(WifiPasswords& map, const QString& ssid, const QString& password)
{
    // Linear search, so a replaced SSID keeps its place in the list.
    for (auto& entry : map) {
        if (entry.first == ssid) {
            entry.second = password;
            return;
        }
    }
    map.append({ ssid, password });
}

WifiPasswords textMap(const Json& object)
{
    WifiPasswords map;
    for (const auto& [ssid, password] : object.items())
        setPassword(map, json::fromStd(ssid), json::textForm(password));
    return map;
}

Json objectOf(const WifiPasswords& map)
{
    Json object = Json::object();
    for (const auto& [ssid, password] : map)
        object[keyOf(ssid)] = json::toStd(password);
    return object;
}

// scope → object of SSID → password. Members that are no object are the flat SSID → password
// entries of versions without scopes, laid over "*".
Json overrideRoot(const std::optional<Json>& stored)
{
    // E.g. {"Cafe":"pw1","Home":{"Net":"x"}} keeps "Home" as a scope and lays "Cafe" over "*". A
    // stored value that is not an object gives an empty root.
    Json root = Json::object();
    if (!stored || !stored->is_object())
        return root;
    WifiPasswords flat;
    for (const auto& [key, value] : stored->items()) {
        if (value.is_object())
            root[key] = value;
        else
            setPassword(flat, json::fromStd(key), json::textForm(value));
    }
    if (!flat.isEmpty()) {
        const std::string everyone = keyOf(kEveryController);
        // Flat entries win over an existing "*" entry with the same SSID.
        WifiPasswords merged = root.contains(everyone) ? textMap(root[everyone]) : WifiPasswords {};
        for (const auto& [ssid, password] : flat)
            setPassword(merged, ssid, password);
        root[everyone] = objectOf(merged);
    }
    return root;
}

WifiPasswords scopeMap(const Json& root, const QString& scope)
{
    const auto member = root.find(keyOf(scope));
    if (member == root.end() || !member->is_object())
        return {};
    return textMap(*member);
}

// ---- hidden and open sets ----

QString setKey(const char* prefix, const QString& scope)
{
    // base64url uses only letters, digits, '-', '_' and '=' padding, so any scope text, "*"
    // included, becomes a key of those characters after the prefix; an empty scope gives the
    // prefix alone.
    return QLatin1String(prefix) + base64url::encode(scope.toUtf8(), /*padded=*/true);
}

QString sortedList(const QSet<QString>& set)
{
    QStringList ssids(set.begin(), set.end());
    // QString's ordering compares UTF-16 code units, which the stored order follows.
    std::sort(ssids.begin(), ssids.end());
    Json list = Json::array();
    for (const QString& ssid : ssids)
        list.push_back(json::toStd(ssid));
    return json::dump(list);
}

QCoro::Task<QSet<QString>> readHidden(std::shared_ptr<KeyValueStore> store, QString scope)
{
    const std::optional<Json> stored = co_await readJson(store, SecureWifiPasswordStore::hiddenKey(scope));
    QSet<QString> set;
    if (!stored)
        co_return set;
    // Unlike readOpen, a hidden list that is not an array of strings throws FormatError, and so
    // does setNetworkHidden, because it reads first.
    const auto invalid = [] { return FormatError(QStringLiteral("Invalid hidden WiFi preferences")); };
    if (!stored->is_array())
        throw invalid();
    for (const Json& element : *stored) {
        if (!element.is_string())
            throw invalid();
        set.insert(json::fromStd(element.get<std::string>()));
    }
    co_return set;
}

QCoro::Task<QSet<QString>> readOpen(std::shared_ptr<KeyValueStore> store, QString scope)
{
    const std::optional<Json> stored = co_await readJson(store, SecureWifiPasswordStore::openKey(scope));
    QSet<QString> set;
    // A malformed open list reads as empty and non-string elements are skipped, so setNetworkOpen
    // writes over them.
    if (!stored || !stored->is_array())
        co_return set;
    for (const Json& element : *stored) {
        if (element.is_string())
            set.insert(json::fromStd(element.get<std::string>()));
    }
    co_return set;
}

} // namespace

SecureWifiPasswordStore::SecureWifiPasswordStore(std::shared_ptr<KeyValueStore> store)
    : m_store(std::move(store))
{
}

QString SecureWifiPasswordStore::hiddenKey(const QString& scope)
{
    return setKey("wifi_hidden_", scope);
}

QString SecureWifiPasswordStore::openKey(const QString& scope)
{
    return setKey("wifi_open_", scope);
}

QCoro::Task<QList<WifiNetwork>> SecureWifiPasswordStore::manualNetworks(QString scope)
{
    auto store = m_store;
    const Json root = manualRoot(co_await readJson(store, kManual));
    QList<Json> entries = entriesOf(root, scope);
    QSet<QString> own;
    for (const Json& entry : entries)
        own.insert(ssidOf(entry).toLower());
    // Scope entries come first, then the "*" entries whose SSID the scope lacks, compared without
    // regard to case; e.g. scope "Cafe" with "*" "CAFE" and "Home" gives Cafe, Home.
    for (const Json& entry : entriesOf(root, kEveryController)) {
        if (!own.contains(ssidOf(entry).toLower()))
            entries.append(entry);
    }
    QList<WifiNetwork> networks;
    for (const Json& entry : entries) {
        const QString ssid = ssidOf(entry);
        // Entries without a usable ssid are skipped, and an empty password leaves network.password
        // unset.
        if (ssid.isEmpty())
            continue;
        WifiNetwork network;
        network.id = QStringLiteral("manual:") + ssid;
        network.name = ssid;
        if (auto password = json::textOf(entry, { "password" }); password && !password->isEmpty())
            network.password = *password;
        network.manual = true;
        networks.append(network);
    }
    co_return networks;
}

QCoro::Task<> SecureWifiPasswordStore::addManual(QString scope, QString ssid, QString password)
{
    auto store = m_store;
    // The turn is taken before reading, so this read, edit and write of kManual run between other
    // changes, never during one.
    const auto turn = co_await m_chain.next();
    Json root = manualRoot(co_await readJson(store, kManual));
    QList<Json> entries = entriesOf(root, scope);
    Json entry = Json::object();
    entry["ssid"] = json::toStd(ssid);
    entry["password"] = json::toStd(password);
    // A match in any case is replaced in place with the new spelling; only the given scope
    // changes, never "*".
    const auto same
        = std::find_if(entries.begin(), entries.end(), [&](const Json& e) { return sameSsid(ssidOf(e), ssid); });
    if (same != entries.end())
        *same = std::move(entry);
    else
        entries.append(std::move(entry));
    root[keyOf(scope)] = listOf(entries);
    co_await store->write(kManual, json::dump(root));
}

QCoro::Task<> SecureWifiPasswordStore::removeManual(QString scope, QString ssid)
{
    auto store = m_store;
    const auto turn = co_await m_chain.next();
    Json root = manualRoot(co_await readJson(store, kManual));
    // Removes the SSID from both the scope and "*", so a shared network disappears for every
    // scope; each list is written even if it had no match, as an empty list.
    for (const QString& each : { scope, kEveryController }) {
        QList<Json> entries = entriesOf(root, each);
        entries.removeIf([&](const Json& e) { return sameSsid(ssidOf(e), ssid); });
        root[keyOf(each)] = listOf(entries);
    }
    co_await store->write(kManual, json::dump(root));
}

QCoro::Task<WifiPasswords> SecureWifiPasswordStore::overrides(QString scope)
{
    auto store = m_store;
    const Json root = overrideRoot(co_await readJson(store, kOverrides));
    // Starts from "*" and lays the scope's own passwords over it, so for the same exact SSID the
    // scope wins.
    WifiPasswords passwords = scopeMap(root, kEveryController);
    const WifiPasswords own = scopeMap(root, scope);
    for (const auto& [ssid, password] : own)
        setPassword(passwords, ssid, password);
    co_return passwords;
}

QCoro::Task<> SecureWifiPasswordStore::setOverride(QString scope, QString ssid, std::optional<QString> password)
{
    auto store = m_store;
    const auto turn = co_await m_chain.next();
    Json root = overrideRoot(co_await readJson(store, kOverrides));
    WifiPasswords own = scopeMap(root, scope);
    // A nonempty password is set for this scope only; none or empty removes the SSID from this
    // scope and from "*", so no fallback password remains.
    if (password && !password->isEmpty()) {
        setPassword(own, ssid, *password);
    } else {
        const auto named = [&](const auto& entry) { return entry.first == ssid; };
        own.removeIf(named);
        WifiPasswords everyone = scopeMap(root, kEveryController);
        everyone.removeIf(named);
        root[keyOf(kEveryController)] = objectOf(everyone);
    }
    // The scope is written even when it is left empty, as an empty object.
    root[keyOf(scope)] = objectOf(own);
    co_await store->write(kOverrides, json::dump(root));
}

QCoro::Task<QSet<QString>> SecureWifiPasswordStore::hiddenNetworks(QString scope)
{
    // Takes no turn, so it may see the state from before a change that is still waiting.
    co_return co_await readHidden(m_store, scope);
}

QCoro::Task<> SecureWifiPasswordStore::setNetworkHidden(QString scope, QString ssid, bool hidden)
{
    auto store = m_store;
    const auto turn = co_await m_chain.next();
    QSet<QString> set = co_await readHidden(store, scope);
    if (hidden)
        set.insert(ssid);
    else
        set.remove(ssid);
    // The set compares SSIDs exactly, so "Cafe" and "cafe" are stored as separate entries.
    co_await store->write(hiddenKey(scope), sortedList(set));
}

QCoro::Task<QSet<QString>> SecureWifiPasswordStore::openNetworks(QString scope)
{
    co_return co_await readOpen(m_store, scope);
}

QCoro::Task<> SecureWifiPasswordStore::setNetworkOpen(QString scope, QString ssid, bool open)
{
    auto store = m_store;
    const auto turn = co_await m_chain.next();
    QSet<QString> set = co_await readOpen(store, scope);
    if (open)
        set.insert(ssid);
    else
        set.remove(ssid);
    co_await store->write(openKey(scope), sortedList(set));
}
