#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>

// What decides when to ask for a store review.
struct ReviewStats {
    qint64 vouchersCreated = 0; // in total
    qint64 activeDays = 0; // distinct local days with a creation
    std::optional<QDateTime> firstUse; // the day of the first recorded creation
    std::optional<QDateTime> lastActiveDay; // the last day counted as active
    std::optional<QString> promptedVersion; // the application version at the last prompt
    std::optional<QDateTime> promptedAt;

    friend bool operator==(const ReviewStats&, const ReviewStats&) = default;
};
