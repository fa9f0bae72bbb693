/*
 * Implements the two helpers declared beside SettingsStore: cleaning a list of validity minutes,
 * and taking a time to its local midnight.
 */
#include "storage/settings_store.h"

#include <QTime>

#include <algorithm>

QList<qint64> normalizeValidityPresets(const QList<qint64>& minutes)
{
    constexpr qint64 smallest = 1;
    constexpr qint64 largest = 1'000'000;
    constexpr qsizetype kept = 8;
    QList<qint64> result;
    for (qint64 value : minutes) {
        if (value >= smallest && value <= largest && !result.contains(value))
            result.append(value);
    }
    // Sorting comes before truncating, so the eight smallest survive; for example {90, 5, 5, 0}
    // gives {5, 90}, because 0 is out of range and the second 5 repeats.
    std::sort(result.begin(), result.end());
    if (result.size() > kept)
        result.resize(kept);
    return result;
}

QDateTime dayOf(const QDateTime& time)
{
    // The date is taken in the zone the time carries, then rebuilt at 00:00 as local time.
    return QDateTime(time.date(), QTime(0, 0), Qt::LocalTime);
}
