/*
 * Declares the settings store that keeps each setting as text under its own key of a shared
 * key-value store and reads it again on every call.
 */
#pragma once

#include "storage/key_value_store.h"
#include "storage/settings_store.h"

#include <memory>

// Keeps every setting as one text under a fixed key of a key-value store, so the settings follow
// that store wherever it keeps its values. Holds nothing in memory.
class SecureSettingsStore final : public SettingsStore {
public:
    // Takes shared ownership of the store; each method copies this pointer before it awaits.
    explicit SecureSettingsStore(std::shared_ptr<KeyValueStore> store);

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
    QCoro::Task<bool> getWifiVisible() override;
    QCoro::Task<> setWifiVisible(bool visible) override;
    QCoro::Task<ReviewStats> getReviewStats() override;
    // Adds count to vouchersCreated, counts a new active day when the day of now differs from the
    // last one, and returns the updated stats.
    QCoro::Task<ReviewStats> recordVouchersCreated(qint64 count, QDateTime now) override;
    QCoro::Task<> setReviewPrompted(QDateTime at, QString version) override;

private:
    std::shared_ptr<KeyValueStore> m_store;
};
