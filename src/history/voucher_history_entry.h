#pragma once

#include "models/json_read.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <optional>

enum class VoucherHistoryAction { created, revoked };

// "created" or "revoked": the stored and exported form.
QString voucherHistoryActionName(VoucherHistoryAction action);
std::optional<VoucherHistoryAction> voucherHistoryActionFromName(const QString& name);

// Microseconds since the epoch: history times keep microseconds, which QDateTime cannot hold.
using HistoryTime = std::chrono::sys_time<std::chrono::microseconds>;

HistoryTime historyTimeOf(const QDateTime& time);
// The instant as a local QDateTime, cut to milliseconds.
QDateTime dateTimeOf(HistoryTime time);
// UTC ISO-8601 with "Z": milliseconds always, microseconds when they are not zero.
QString historyTimeText(HistoryTime time);
// ISO-8601 text (a time without zone is local time), fractions kept to the microsecond.
std::optional<HistoryTime> parseHistoryTime(const QString& text);

// One created or revoked voucher as the history records it.
struct VoucherHistoryEntry {
    HistoryTime at {};
    VoucherHistoryAction action = VoucherHistoryAction::created;
    QString id; // "" when unknown
    QString code; // "" when unknown
    std::optional<QString> name;
    std::optional<QString> profile;
    std::optional<QString> controller;
    std::optional<QString> site;
    std::optional<QString> user;
    std::optional<qint64> minutes;
    std::optional<qint64> guests;

    // Every member present, in the stored order; absent values are written as null.
    Json toJson() const;
    // None when the object is not an entry: a missing or malformed time or action, or a member of the wrong type.
    static std::optional<VoucherHistoryEntry> fromJson(const Json& object);

    friend bool operator==(const VoucherHistoryEntry&, const VoucherHistoryEntry&) = default;
};
