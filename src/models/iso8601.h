#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace iso8601 {

// "2026-01-02T03:04:05.678Z": UTC with milliseconds.
QString utcMillis(const QDateTime& time);
// "2026-01-02T03:04:05Z": UTC, whole seconds.
QString utcSeconds(const QDateTime& time);

// The instant, in milliseconds since the epoch, of the form controllers send: date, "T", time with
// seconds and any fraction (cut to milliseconds), then "Z" or a numeric offset ("+02:00", "+0200",
// "+02"); "t", " " and "z" are read like "T" and "Z". None for every other text and for anything
// out of range, without saying whether it is a time: callers read those on their general path.
std::optional<qint64> commonFormMillis(QStringView text);

} // namespace iso8601
