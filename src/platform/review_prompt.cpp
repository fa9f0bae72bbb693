/*
 * Decides when to ask for a store review from counts kept in the settings store. Each batch of
 * created vouchers is recorded first. The returned statistics become ReviewSignals at the clock's
 * time and are tested by shouldAskForReview. Only when the rule passes and the reviewer is
 * available is the prompt recorded and the request made.
 */
#include "platform/review_prompt.h"

namespace {

constexpr qint64 dayMillis = 24 * 60 * 60 * 1000;

qint64 wholeDaysBetween(const QDateTime& from, const QDateTime& to)
{
    // Truncates toward zero, so 47 hours give 1 day.
    return from.msecsTo(to) / dayMillis;
}

} // namespace

ReviewSignals ReviewSignals::of(const ReviewStats& stats, const QDateTime& now)
{
    ReviewSignals result;
    result.vouchersCreated = stats.vouchersCreated;
    result.activeDays = stats.activeDays;
    result.daysSinceFirstUse = stats.firstUse ? wholeDaysBetween(*stats.firstUse, now) : 0;
    result.promptedVersion = stats.promptedVersion;
    if (stats.promptedAt)
        result.daysSincePrompt = wholeDaysBetween(*stats.promptedAt, now);
    return result;
}

bool shouldAskForReview(const ReviewSignals& review, const QString& version)
{
    // Example: 6 vouchers on 4 active days over 10 days, last asked for another version 130 days
    // ago, passes. The same case fails at 119 days, or when asked for the same version.
    return review.vouchersCreated >= 5 && review.activeDays >= 3 && review.daysSinceFirstUse >= 7
        && review.promptedVersion != version && (!review.daysSincePrompt || *review.daysSincePrompt >= 120);
}

ReviewPrompt::ReviewPrompt(
    std::shared_ptr<SettingsStore> settings, std::shared_ptr<Reviewer> reviewer, VersionSource version, Clock clock)
    : m_settings(std::move(settings))
    , m_reviewer(std::move(reviewer))
    , m_version(std::move(version))
    , m_clock(std::move(clock))
{
}

QCoro::Task<bool> ReviewPrompt::onVouchersCreated(qint64 count)
{
    // The work holds copies of what it needs, so it does not depend on this object's lifetime.
    return run(m_settings, m_reviewer, m_version, m_clock, count);
}

QCoro::Task<bool> ReviewPrompt::run(std::shared_ptr<SettingsStore> settings, std::shared_ptr<Reviewer> reviewer,
    VersionSource version, Clock clock, qint64 count)
{
    // A non-positive count records nothing and never asks.
    if (count <= 0)
        co_return false;
    try {
        const QDateTime now = clock();
        const ReviewStats stats = co_await settings->recordVouchersCreated(count, now);
        const QString current = version();
        if (!shouldAskForReview(ReviewSignals::of(stats, now), current))
            co_return false;
        if (!co_await reviewer->isAvailable())
            co_return false;
        // The prompt is recorded before the request, so a request that fails still counts as
        // asked.
        co_await settings->setReviewPrompted(now, current);
        co_await reviewer->request();
        co_return true;
    } catch (...) {
        co_return false;
    }
}
