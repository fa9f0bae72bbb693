#pragma once

#include "models/review_stats.h"
#include "platform/reviewer.h"
#include "storage/settings_store.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The review statistics as the prompt rule reads them at a moment.
struct ReviewSignals {
    qint64 vouchersCreated = 0;
    qint64 activeDays = 0;
    // Whole 24-hour periods since the first use; 0 without one.
    qint64 daysSinceFirstUse = 0;
    std::optional<QString> promptedVersion;
    // Whole 24-hour periods since the last prompt; none without one.
    std::optional<qint64> daysSincePrompt;

    static ReviewSignals of(const ReviewStats& stats, const QDateTime& now);
    friend bool operator==(const ReviewSignals&, const ReviewSignals&) = default;
};

// Asks only a user who has used the application for a while, at most once per version and
// never twice within 120 days.
bool shouldAskForReview(const ReviewSignals& review, const QString& version);

// Counts created vouchers and asks for a store review when the rule says so.
class ReviewPrompt {
public:
    // The installed version's text, such as "2.4.0", without a build number.
    using VersionSource = std::function<QString()>;
    // The current local time.
    using Clock = std::function<QDateTime()>;

    ReviewPrompt(std::shared_ptr<SettingsStore> settings, std::shared_ptr<Reviewer> reviewer, VersionSource version,
        Clock clock);

    // True when a review was requested. Never fails: the prompt is not worth an error.
    QCoro::Task<bool> onVouchersCreated(qint64 count);

private:
    static QCoro::Task<bool> run(std::shared_ptr<SettingsStore> settings, std::shared_ptr<Reviewer> reviewer,
        VersionSource version, Clock clock, qint64 count);

    std::shared_ptr<SettingsStore> m_settings;
    std::shared_ptr<Reviewer> m_reviewer;
    VersionSource m_version;
    Clock m_clock;
};
