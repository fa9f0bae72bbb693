#pragma once

#include "models/review_stats.h"
#include "models/voucher_preset.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// The user's application settings. Getters never fail because of a stored value: a missing or
// unreadable one gives the setting's default. Failures of the underlying store reach the caller.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // One of the supported language codes, or none to follow the system.
    virtual QCoro::Task<std::optional<QString>> getLanguage() = 0;
    // None removes the choice.
    virtual QCoro::Task<> setLanguage(std::optional<QString> code) = 0;

    // Minutes of the create form's validity buttons; 30, 60, 1440 by default.
    virtual QCoro::Task<QList<qint64>> getValidityPresets() = 0;
    // Stores normalizeValidityPresets of the list.
    virtual QCoro::Task<> setValidityPresets(QList<qint64> minutes) = 0;

    // None when nothing usable is stored.
    virtual QCoro::Task<std::optional<QList<VoucherPreset>>> getVoucherPresets() = 0;
    // Normalised first; an empty result removes the stored presets.
    virtual QCoro::Task<> setVoucherPresets(QList<VoucherPreset> presets) = 0;

    virtual QCoro::Task<bool> getBiometricLock() = 0;
    virtual QCoro::Task<> setBiometricLock(bool enabled) = 0;

    // At least 1, or none.
    virtual QCoro::Task<std::optional<qint64>> getLastCustomMinutes() = 0;
    virtual QCoro::Task<> setLastCustomMinutes(qint64 minutes) = 0;

    virtual QCoro::Task<bool> getOnboardingSeen() = 0;
    // There is no way back.
    virtual QCoro::Task<> setOnboardingSeen() = 0;

    // The tray mode.
    virtual QCoro::Task<bool> getMenuBarMode() = 0;
    virtual QCoro::Task<> setMenuBarMode(bool enabled) = 0;

    // Whether the WiFi tab is shown; true by default.
    virtual QCoro::Task<bool> getWifiVisible() = 0;
    virtual QCoro::Task<> setWifiVisible(bool visible) = 0;

    virtual QCoro::Task<ReviewStats> getReviewStats() = 0;
    // Adds count created vouchers at now and counts the day once; returns the updated record.
    // Reads, then writes in several steps: callers do not overlap two calls.
    virtual QCoro::Task<ReviewStats> recordVouchersCreated(qint64 count, QDateTime now) = 0;
    virtual QCoro::Task<> setReviewPrompted(QDateTime at, QString version) = 0;
};

// Values from 1 to 1,000,000, without repeats, ascending, the 8 smallest.
QList<qint64> normalizeValidityPresets(const QList<qint64>& minutes);

// Local midnight of the calendar date that the time has in its own zone.
QDateTime dayOf(const QDateTime& time);
