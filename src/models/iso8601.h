#pragma once

#include <QDateTime>
#include <QString>

namespace iso8601 {

// "2026-01-02T03:04:05.678Z": UTC with milliseconds.
QString utcMillis(const QDateTime& time);
// "2026-01-02T03:04:05Z": UTC, whole seconds.
QString utcSeconds(const QDateTime& time);

} // namespace iso8601
