/*
 * In-memory implementations of the profile, settings, WiFi password, voucher history and key-value
 * store interfaces. Each class holds its own state in private members and answers every call from
 * them, and no state is shared between classes. Starting state comes from constructor arguments
 * and member defaults.
 */
#pragma once

// In-memory stand-ins for the user's stores while a scenario plays: a scenario starts from a
// known state and leaves nothing behind. Every operation completes at once, never fails and
// persists nothing.

#include "history/voucher_history_store.h"
#include "storage/key_value_store.h"
#include "storage/profile_store.h"
#include "storage/settings_store.h"
#include "storage/wifi_password_store.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <map>
#include <optional>

namespace game_loop {

// Profiles stay in insertion order, and the selected id is optional. Both come from the
// constructor, and removing the selected profile clears the selection.
class FakeProfileStore : public ProfileStore {
public:
    FakeProfileStore(QList<Profile> profiles, std::optional<QString> selectedId);

    QCoro::Task<QList<Profile>> list() override;
    QCoro::Task<> upsert(Profile profile) override;
    QCoro::Task<> remove(QString id) override;
    QCoro::Task<std::optional<QString>> selectedId() override;
    QCoro::Task<> setSelectedId(std::optional<QString> id) override;

private:
    QList<Profile> m_profiles;
    std::optional<QString> m_selectedId;
};

class FakeSettingsStore : public SettingsStore {
public:
    // Defaults to onboarding already seen, so a run starts past onboarding unless false is passed.
    explicit FakeSettingsStore(bool onboardingSeen = true);

    QCoro::Task<std::optional<QString>> getLanguage() override;
    QCoro::Task<> setLanguage(std::optional<QString> code) override;
    QCoro::Task<QList<qint64>> getValidityPresets() override;
    QCoro::Task<> setValidityPresets(QList<qint64> minutes) override;
    QCoro::Task<std::optional<QList<VoucherPreset>>> getVoucherPresets() override;
    QCoro::Task<> setVoucherPresets(QList<VoucherPreset> presets) override;
    QCoro::Task<bool> getBiometricLock() override;
    QCoro::Task<> setBiometricLock(bool enabled) override;
    QCoro::Task<std::optional<qint64>> getLastCustomMinutes() override;
    QCoro::Task<> setLastCustomMinutes(qint64 minutes) override;
    QCoro::Task<bool> getOnboardingSeen() override;
    QCoro::Task<> setOnboardingSeen() override;
    QCoro::Task<bool> getMenuBarMode() override;
    QCoro::Task<> setMenuBarMode(bool enabled) override;
    // The WiFi tab always shows.
    QCoro::Task<bool> getWifiVisible() override;
    QCoro::Task<> setWifiVisible(bool visible) override;
    // The statistics as kept.
    QCoro::Task<ReviewStats> getReviewStats() override;
    QCoro::Task<ReviewStats> recordVouchersCreated(qint64 count, QDateTime now) override;
    QCoro::Task<> setReviewPrompted(QDateTime at, QString version) override;

private:
    // Starts with no language, menu bar mode off, no last custom minutes, no voucher presets and
    // the biometric lock off.
    std::optional<QString> m_language;
    bool m_onboardingSeen;
    bool m_menuBarMode = false;
    std::optional<qint64> m_lastCustomMinutes;
    // Default validity presets in minutes: 30, 60 and 1440, which is one day.
    QList<qint64> m_validityPresets { 30, 60, 1440 };
    std::optional<QList<VoucherPreset>> m_voucherPresets;
    bool m_biometricLock = false;
    // Starts default-constructed; recordVouchersCreated and setReviewPrompted fill it in.
    ReviewStats m_reviewStats;
};

// The hidden and open sets are kept per scope; the overrides and manual networks are shared by
// every scope.
class FakeWifiPasswordStore : public WifiPasswordStore {
public:
    FakeWifiPasswordStore();

    QCoro::Task<QList<WifiNetwork>> manualNetworks(QString scope) override;
    QCoro::Task<> addManual(QString scope, QString ssid, QString password) override;
    QCoro::Task<> removeManual(QString scope, QString ssid) override;
    QCoro::Task<WifiPasswords> overrides(QString scope) override;
    QCoro::Task<> setOverride(QString scope, QString ssid, std::optional<QString> password) override;
    QCoro::Task<QSet<QString>> hiddenNetworks(QString scope) override;
    QCoro::Task<> setNetworkHidden(QString scope, QString ssid, bool hidden) override;
    QCoro::Task<QSet<QString>> openNetworks(QString scope) override;
    QCoro::Task<> setNetworkOpen(QString scope, QString ssid, bool open) override;

private:
    QHash<QString, QSet<QString>> m_hidden;
    QHash<QString, QSet<QString>> m_open;
    // Ordered ssid and password pairs; the constructor adds one entry.
    WifiPasswords m_overrides;
    QList<WifiNetwork> m_manual;
};

// Recording is off, and the history is empty until something is appended.
class MemoryVoucherHistoryStore : public VoucherHistoryStore {
public:
    QCoro::Task<QList<VoucherHistoryEntry>> load() override;
    QCoro::Task<> append(QList<VoucherHistoryEntry> entries) override;
    QCoro::Task<bool> clear() override;
    // None: the history has no file.
    QCoro::Task<std::optional<QString>> location() override;
    QCoro::Task<bool> isEnabled() override;
    QCoro::Task<bool> setEnabled(bool enabled) override;

private:
    QList<VoucherHistoryEntry> m_entries;
    // Off by default, though append stores entries whatever this flag holds.
    bool m_enabled = false;
};

class MemoryKeyValueStore : public KeyValueStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    // Ordered map with unique keys; a write to an existing key replaces its value.
    std::map<QString, QString> m_values;
};

} // namespace game_loop
