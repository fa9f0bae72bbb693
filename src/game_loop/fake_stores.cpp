/*
 * Each store keeps its state in plain members. Every getter co_returns a copy through copyOf, and
 * every setter writes its member before the coroutine returns. The settings store normalizes
 * presets when they are written. The WiFi store keys its hidden and open sets by scope and ignores
 * scope everywhere else.
 */
#include "game_loop/fake_stores.h"

namespace game_loop {

namespace {

// QCoro moves the value of `co_return member;` out of the member: a read hands out a copy.
template <typename T> T copyOf(const T& value)
{
    // Returning by value from a const reference makes a fresh T, so co_return moves that temporary
    // and leaves the member intact.
    return value;
}

} // namespace

FakeProfileStore::FakeProfileStore(QList<Profile> profiles, std::optional<QString> selectedId)
    : m_profiles(std::move(profiles))
    , m_selectedId(std::move(selectedId))
{
}

QCoro::Task<QList<Profile>> FakeProfileStore::list()
{
    co_return copyOf(m_profiles);
}

QCoro::Task<> FakeProfileStore::upsert(Profile profile)
{
    // Matches by id: the first profile with the same id is replaced in place and keeps its
    // position, and an unknown id is appended at the end.
    for (Profile& stored : m_profiles) {
        if (stored.id == profile.id) {
            stored = std::move(profile);
            co_return;
        }
    }
    m_profiles.append(std::move(profile));
}

QCoro::Task<> FakeProfileStore::remove(QString id)
{
    // Plain loops: g++ 12 miscompiles lambdas that capture a coroutine's parameters.
    for (qsizetype at = m_profiles.size() - 1; at >= 0; --at) {
        // Walking from the back means removeAt only shifts entries already checked, so every
        // profile with the id goes, duplicates included.
        if (m_profiles.at(at).id == id)
            m_profiles.removeAt(at);
    }
    // As the store's contract says: a selection of a removed profile goes with it.
    if (m_selectedId == id)
        m_selectedId.reset();
    co_return;
}

QCoro::Task<std::optional<QString>> FakeProfileStore::selectedId()
{
    co_return copyOf(m_selectedId);
}

QCoro::Task<> FakeProfileStore::setSelectedId(std::optional<QString> id)
{
    m_selectedId = std::move(id);
    co_return;
}

FakeSettingsStore::FakeSettingsStore(bool onboardingSeen)
    : m_onboardingSeen(onboardingSeen)
{
}

QCoro::Task<std::optional<QString>> FakeSettingsStore::getLanguage()
{
    co_return copyOf(m_language);
}

QCoro::Task<> FakeSettingsStore::setLanguage(std::optional<QString> code)
{
    m_language = std::move(code);
    co_return;
}

QCoro::Task<QList<qint64>> FakeSettingsStore::getValidityPresets()
{
    co_return copyOf(m_validityPresets);
}

QCoro::Task<> FakeSettingsStore::setValidityPresets(QList<qint64> minutes)
{
    // The normalized form is what a later getValidityPresets returns, not the list that was passed
    // in.
    m_validityPresets = normalizeValidityPresets(minutes);
    co_return;
}

QCoro::Task<std::optional<QList<VoucherPreset>>> FakeSettingsStore::getVoucherPresets()
{
    co_return copyOf(m_voucherPresets);
}

QCoro::Task<> FakeSettingsStore::setVoucherPresets(QList<VoucherPreset> presets)
{
    QList<VoucherPreset> normalized = normalizeVoucherPresets(presets);
    // An empty result clears the presets instead of storing an empty list, so getVoucherPresets
    // then returns nullopt.
    if (normalized.isEmpty())
        m_voucherPresets.reset();
    else
        m_voucherPresets = std::move(normalized);
    co_return;
}

QCoro::Task<bool> FakeSettingsStore::getBiometricLock()
{
    co_return m_biometricLock;
}

QCoro::Task<> FakeSettingsStore::setBiometricLock(bool enabled)
{
    m_biometricLock = enabled;
    co_return;
}

QCoro::Task<std::optional<qint64>> FakeSettingsStore::getLastCustomMinutes()
{
    co_return copyOf(m_lastCustomMinutes);
}

QCoro::Task<> FakeSettingsStore::setLastCustomMinutes(qint64 minutes)
{
    m_lastCustomMinutes = minutes;
    co_return;
}

QCoro::Task<bool> FakeSettingsStore::getOnboardingSeen()
{
    co_return m_onboardingSeen;
}

QCoro::Task<> FakeSettingsStore::setOnboardingSeen()
{
    m_onboardingSeen = true;
    co_return;
}

QCoro::Task<bool> FakeSettingsStore::getMenuBarMode()
{
    co_return m_menuBarMode;
}

QCoro::Task<> FakeSettingsStore::setMenuBarMode(bool enabled)
{
    m_menuBarMode = enabled;
    co_return;
}

QCoro::Task<bool> FakeSettingsStore::getWifiVisible()
{
    co_return true;
}

QCoro::Task<> FakeSettingsStore::setWifiVisible(bool visible)
{
    Q_UNUSED(visible);
    co_return;
}

QCoro::Task<ReviewStats> FakeSettingsStore::getReviewStats()
{
    co_return copyOf(m_reviewStats);
}

QCoro::Task<ReviewStats> FakeSettingsStore::recordVouchersCreated(qint64 count, QDateTime now)
{
    // Example: with lastActiveDay already at dayOf(now), a call adds count to vouchersCreated but
    // leaves activeDays alone; the first call on a later day adds one active day. firstUse is set
    // only once.
    const QDateTime day = dayOf(now);
    // Works on a copy, assigns it back whole, and returns the updated statistics.
    ReviewStats stats = m_reviewStats;
    stats.vouchersCreated += count;
    if (stats.lastActiveDay != day)
        stats.activeDays += 1;
    if (!stats.firstUse)
        stats.firstUse = day;
    stats.lastActiveDay = day;
    m_reviewStats = stats;
    co_return stats;
}

QCoro::Task<> FakeSettingsStore::setReviewPrompted(QDateTime at, QString version)
{
    m_reviewStats.promptedVersion = std::move(version);
    m_reviewStats.promptedAt = std::move(at);
    co_return;
}

FakeWifiPasswordStore::FakeWifiPasswordStore()
    : m_overrides { { QStringLiteral("Guest WiFi"), QStringLiteral("copper8ladder8") } }
{
}

QCoro::Task<QList<WifiNetwork>> FakeWifiPasswordStore::manualNetworks(QString scope)
{
    Q_UNUSED(scope);
    co_return copyOf(m_manual);
}

QCoro::Task<> FakeWifiPasswordStore::addManual(QString scope, QString ssid, QString password)
{
    Q_UNUSED(scope);
    WifiNetwork network;
    // The ssid serves as both id and name. Nothing checks for an existing entry, so adding an ssid
    // twice lists it twice, and removeManual then drops both.
    network.id = ssid;
    network.name = ssid;
    network.password = password;
    network.manual = true;
    m_manual.append(std::move(network));
    co_return;
}

QCoro::Task<> FakeWifiPasswordStore::removeManual(QString scope, QString ssid)
{
    Q_UNUSED(scope);
    for (qsizetype at = m_manual.size() - 1; at >= 0; --at) {
        if (m_manual.at(at).name == ssid)
            m_manual.removeAt(at);
    }
    co_return;
}

QCoro::Task<WifiPasswords> FakeWifiPasswordStore::overrides(QString scope)
{
    Q_UNUSED(scope);
    co_return copyOf(m_overrides);
}

QCoro::Task<> FakeWifiPasswordStore::setOverride(QString scope, QString ssid, std::optional<QString> password)
{
    Q_UNUSED(scope);
    // Linear search by ssid; stored ends equal to size when there is no match.
    qsizetype stored = 0;
    while (stored < m_overrides.size() && m_overrides.at(stored).first != ssid)
        ++stored;
    const bool found = stored < m_overrides.size();
    // A missing or empty password removes the override, and does nothing if there is none.
    // Otherwise an existing entry is updated in place, or a new pair is appended at the end.
    if (!password || password->isEmpty()) {
        if (found)
            m_overrides.removeAt(stored);
    } else if (found) {
        m_overrides[stored].second = *password;
    } else {
        m_overrides.append({ ssid, *password });
    }
    co_return;
}

QCoro::Task<QSet<QString>> FakeWifiPasswordStore::hiddenNetworks(QString scope)
{
    // value() on an unknown scope gives an empty set without creating an entry.
    co_return m_hidden.value(scope);
}

QCoro::Task<> FakeWifiPasswordStore::setNetworkHidden(QString scope, QString ssid, bool hidden)
{
    // operator[] creates the scope's set on first use, so even a removal from an unknown scope
    // leaves an empty set behind.
    QSet<QString>& set = m_hidden[scope];
    if (hidden)
        set.insert(ssid);
    else
        set.remove(ssid);
    co_return;
}

QCoro::Task<QSet<QString>> FakeWifiPasswordStore::openNetworks(QString scope)
{
    co_return m_open.value(scope);
}

QCoro::Task<> FakeWifiPasswordStore::setNetworkOpen(QString scope, QString ssid, bool open)
{
    QSet<QString>& set = m_open[scope];
    if (open)
        set.insert(ssid);
    else
        set.remove(ssid);
    co_return;
}

QCoro::Task<QList<VoucherHistoryEntry>> MemoryVoucherHistoryStore::load()
{
    co_return copyOf(m_entries);
}

QCoro::Task<> MemoryVoucherHistoryStore::append(QList<VoucherHistoryEntry> entries)
{
    m_entries.append(std::move(entries));
    co_return;
}

QCoro::Task<bool> MemoryVoucherHistoryStore::clear()
{
    m_entries.clear();
    // Always reports success.
    co_return true;
}

QCoro::Task<std::optional<QString>> MemoryVoucherHistoryStore::location()
{
    co_return std::nullopt;
}

QCoro::Task<bool> MemoryVoucherHistoryStore::isEnabled()
{
    co_return m_enabled;
}

QCoro::Task<bool> MemoryVoucherHistoryStore::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Accepts either value and always reports success.
    co_return true;
}

QCoro::Task<std::optional<QString>> MemoryKeyValueStore::read(QString key)
{
    const auto found = m_values.find(key);
    if (found == m_values.end())
        co_return std::nullopt;
    // The value is copied out, so the map keeps its own.
    co_return copyOf(found->second);
}

QCoro::Task<> MemoryKeyValueStore::write(QString key, QString value)
{
    // Overwrites any earlier value for the key.
    m_values[key] = std::move(value);
    co_return;
}

QCoro::Task<> MemoryKeyValueStore::remove(QString key)
{
    // Erasing an absent key does nothing.
    m_values.erase(key);
    co_return;
}

} // namespace game_loop
