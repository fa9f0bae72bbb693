/*
 * Implements SettingsStore by keeping each setting as text under its own fixed key and parsing it
 * again on every get. Flags are the texts "true" and "false", validity presets are comma-joined
 * numbers, times are ISO 8601 with milliseconds, and counters are decimal text. The getters that
 * parse here give a default, none, zero or false for an absent or unparseable value instead of
 * throwing. No operation waits on a chain. Each method copies m_store before its first await, so
 * the running coroutine holds the store.
 */
#include "storage/secure_settings_store.h"

#include "models/json_read.h"

#include <QStringList>

namespace {

const QString kLanguage = QStringLiteral("app_language");
const QString kValidityPresets = QStringLiteral("validity_presets_minutes");
const QString kVoucherPresets = QStringLiteral("voucher_presets");
const QString kBiometricLock = QStringLiteral("biometric_lock_enabled");
const QString kLastCustomMinutes = QStringLiteral("last_custom_minutes");
const QString kOnboardingSeen = QStringLiteral("onboarding_seen");
const QString kMenuBarMode = QStringLiteral("menu_bar_mode_enabled");
const QString kWifiVisible = QStringLiteral("wifi_visible");
const QString kVouchersCreated = QStringLiteral("review_vouchers_created");
const QString kActiveDays = QStringLiteral("review_active_days");
const QString kFirstUse = QStringLiteral("review_first_use");
const QString kLastActiveDay = QStringLiteral("review_last_active_day");
const QString kPromptedVersion = QStringLiteral("review_prompted_version");
const QString kPromptedAt = QStringLiteral("review_prompted_at");

const QString kTrue = QStringLiteral("true");
const QString kFalse = QStringLiteral("false");

// The languages the application offers, compared exactly.
const QStringList& languageCodes()
{
    // Matching is exact, so "pt" and "pt-PT" are distinct entries, and "PT" or "en-US" read as no
    // language.
    static const QStringList codes { "en", "de", "fr", "it", "es", "pt", "pt-PT", "bg", "cs", "da", "et", "el", "ga",
        "hr", "lv", "lt", "hu", "mt", "nl", "pl", "ro", "sk", "sl", "fi", "sv" };
    return codes;
}

// Returned when nothing is stored or nothing valid remains after normalizing: 30 minutes, one hour
// and one day.
const QList<qint64>& defaultValidityPresets()
{
    static const QList<qint64> presets { 30, 60, 1440 };
    return presets;
}

// Getters compare the stored text with kTrue or kFalse exactly, so any other text reads as that
// getter's default.
QString flagText(bool value)
{
    return value ? kTrue : kFalse;
}

// Milliseconds always, "Z" for UTC and no zone for local time.
QString timeText(const QDateTime& time)
{
    return time.toString(Qt::ISODateWithMs);
}

// Absent and empty text both give none; any other text goes to json::parseDateTime.
std::optional<QDateTime> timeFrom(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return json::parseDateTime(*text);
}

// Absent or non-decimal text counts as 0, so a damaged counter starts again from zero instead of
// failing getReviewStats.
qint64 counterFrom(const std::optional<QString>& text)
{
    if (!text)
        return 0;
    return json::parseDecimal(*text).value_or(0);
}

} // namespace

SecureSettingsStore::SecureSettingsStore(std::shared_ptr<KeyValueStore> store)
    : m_store(std::move(store))
{
}

QCoro::Task<std::optional<QString>> SecureSettingsStore::getLanguage()
{
    auto store = m_store;
    const std::optional<QString> code = co_await store->read(kLanguage);
    // A stored code that is not in languageCodes reads as none, the same as no choice.
    if (code && languageCodes().contains(*code))
        co_return code;
    co_return std::nullopt;
}

QCoro::Task<> SecureSettingsStore::setLanguage(std::optional<QString> code)
{
    auto store = m_store;
    // The code is written as given; getLanguage is where it is checked against languageCodes.
    if (code)
        co_await store->write(kLanguage, *code);
    else
        co_await store->remove(kLanguage);
}

QCoro::Task<QList<qint64>> SecureSettingsStore::getValidityPresets()
{
    auto store = m_store;
    const std::optional<QString> text = co_await store->read(kValidityPresets);
    if (!text || text->isEmpty())
        co_return defaultValidityPresets();
    QList<qint64> minutes;
    // E.g. "30, 60,abc,1440" gives 30, 60 and 1440: pieces are trimmed, and those that are not
    // decimals are skipped before normalizing.
    for (const QString& piece : text->split(u',')) {
        if (const auto value = json::parseDecimal(piece.trimmed()))
            minutes.append(*value);
    }
    const QList<qint64> presets = normalizeValidityPresets(minutes);
    // When normalizing leaves nothing, the defaults are returned and the stored text stays as it
    // was.
    co_return presets.isEmpty() ? defaultValidityPresets() : presets;
}

QCoro::Task<> SecureSettingsStore::setValidityPresets(QList<qint64> minutes)
{
    auto store = m_store;
    QStringList pieces;
    // Written normalized and comma-joined without spaces, e.g. "30,60,1440".
    for (qint64 value : normalizeValidityPresets(minutes))
        pieces.append(QString::number(value));
    co_await store->write(kValidityPresets, pieces.join(u','));
}

QCoro::Task<std::optional<QList<VoucherPreset>>> SecureSettingsStore::getVoucherPresets()
{
    auto store = m_store;
    co_return decodeVoucherPresets(co_await store->read(kVoucherPresets));
}

QCoro::Task<> SecureSettingsStore::setVoucherPresets(QList<VoucherPreset> presets)
{
    auto store = m_store;
    const QList<VoucherPreset> normalized = normalizeVoucherPresets(presets);
    // When nothing is left after normalizing, the key is removed instead of written, so
    // getVoucherPresets then reads an absent value.
    if (normalized.isEmpty())
        co_await store->remove(kVoucherPresets);
    else
        co_await store->write(kVoucherPresets, encodeVoucherPresets(normalized));
}

QCoro::Task<bool> SecureSettingsStore::getBiometricLock()
{
    auto store = m_store;
    // Only the exact text "true" turns the lock on; absent or any other text is off.
    co_return co_await store->read(kBiometricLock) == kTrue;
}

QCoro::Task<> SecureSettingsStore::setBiometricLock(bool enabled)
{
    auto store = m_store;
    co_await store->write(kBiometricLock, flagText(enabled));
}

QCoro::Task<std::optional<qint64>> SecureSettingsStore::getLastCustomMinutes()
{
    auto store = m_store;
    const std::optional<QString> text = co_await store->read(kLastCustomMinutes);
    if (!text)
        co_return std::nullopt;
    const std::optional<qint64> minutes = json::parseDecimal(*text);
    // Zero, negative and non-decimal values all read as none.
    if (minutes && *minutes >= 1)
        co_return minutes;
    co_return std::nullopt;
}

QCoro::Task<> SecureSettingsStore::setLastCustomMinutes(qint64 minutes)
{
    auto store = m_store;
    co_await store->write(kLastCustomMinutes, QString::number(minutes));
}

QCoro::Task<bool> SecureSettingsStore::getOnboardingSeen()
{
    auto store = m_store;
    co_return co_await store->read(kOnboardingSeen) == kTrue;
}

QCoro::Task<> SecureSettingsStore::setOnboardingSeen()
{
    auto store = m_store;
    co_await store->write(kOnboardingSeen, kTrue);
}

QCoro::Task<bool> SecureSettingsStore::getMenuBarMode()
{
    auto store = m_store;
    co_return co_await store->read(kMenuBarMode) == kTrue;
}

QCoro::Task<> SecureSettingsStore::setMenuBarMode(bool enabled)
{
    auto store = m_store;
    co_await store->write(kMenuBarMode, flagText(enabled));
}

QCoro::Task<bool> SecureSettingsStore::getWifiVisible()
{
    auto store = m_store;
    // The default is the opposite of the other flags: only the exact text "false" hides it, and
    // absent or any other text counts as visible.
    co_return co_await store->read(kWifiVisible) != kFalse;
}

QCoro::Task<> SecureSettingsStore::setWifiVisible(bool visible)
{
    auto store = m_store;
    co_await store->write(kWifiVisible, flagText(visible));
}

QCoro::Task<ReviewStats> SecureSettingsStore::getReviewStats()
{
    auto store = m_store;
    ReviewStats stats;
    // Each field reads its own key in turn, so one missing key gives 0 or none for that field
    // alone.
    stats.vouchersCreated = counterFrom(co_await store->read(kVouchersCreated));
    stats.activeDays = counterFrom(co_await store->read(kActiveDays));
    stats.firstUse = timeFrom(co_await store->read(kFirstUse));
    stats.lastActiveDay = timeFrom(co_await store->read(kLastActiveDay));
    stats.promptedVersion = co_await store->read(kPromptedVersion);
    stats.promptedAt = timeFrom(co_await store->read(kPromptedAt));
    co_return stats;
}

QCoro::Task<ReviewStats> SecureSettingsStore::recordVouchersCreated(qint64 count, QDateTime now)
{
    auto store = m_store;
    const ReviewStats old = co_await getReviewStats();
    const QDateTime day = dayOf(now);
    // E.g. stored 5 vouchers and 2 active days, last active yesterday: recording 3 today gives 8
    // and 3 and stores today; recording again today only adds to vouchersCreated.
    const bool newDay = !old.lastActiveDay || *old.lastActiveDay != day;

    ReviewStats updated = old;
    updated.vouchersCreated = old.vouchersCreated + count;
    updated.activeDays = old.activeDays + (newDay ? 1 : 0);
    // firstUse is set once, from the first recorded day, and kept from then on.
    updated.firstUse = old.firstUse ? old.firstUse : day;
    updated.lastActiveDay = day;

    // The counters are written every time, but firstUse and lastActiveDay only when they change;
    // the returned stats are the computed values, not a reread.
    co_await store->write(kVouchersCreated, QString::number(updated.vouchersCreated));
    co_await store->write(kActiveDays, QString::number(updated.activeDays));
    if (!old.firstUse)
        co_await store->write(kFirstUse, timeText(day));
    if (newDay)
        co_await store->write(kLastActiveDay, timeText(day));
    co_return updated;
}

QCoro::Task<> SecureSettingsStore::setReviewPrompted(QDateTime at, QString version)
{
    auto store = m_store;
    // Two separate writes, version first.
    co_await store->write(kPromptedVersion, version);
    co_await store->write(kPromptedAt, timeText(at));
}
