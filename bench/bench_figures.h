#pragma once

// What the benchmark programs measure with: elapsed milliseconds, the median of the rounds and
// the peak memory of the process.

#include <QElapsedTimer>
#include <QList>

#include <sys/resource.h>

#include <algorithm>

namespace bench {

inline double millisSince(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline long peakMemoryKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace bench
