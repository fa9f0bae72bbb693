/*
 * Converts voucher history entries to and from JSON and handles their microsecond times. toJson
 * writes every member, with the time through historyTimeText; fromJson requires a readable time
 * and action and reads the other members through readText and readCount, rejecting the whole entry
 * on any member of the wrong type. parseHistoryTime reads the form historyTimeText writes by a
 * fast path, and for other forms falls back to the general date reader and adds back the
 * microseconds it drops.
 */
#include "history/voucher_history_entry.h"

#include "models/iso8601.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// A text member: absent and null read as none; any other type makes the entry unreadable.
bool readText(const Json& object, const char* key, std::optional<QString>& into)
{
    const auto found = object.find(key);
    // A present null counts as absent, so an entry that toJson wrote with null members reads back
    // equal.
    if (found == object.end() || found->is_null())
        return true;
    // A number or boolean where text is expected is not converted: it rejects the entry.
    if (!found->is_string())
        return false;
    into = json::fromStd(found->get<std::string>());
    return true;
}

// Any JSON number, truncated toward zero; one outside the 64-bit range makes the entry unreadable.
bool readCount(const Json& object, const char* key, std::optional<qint64>& into)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return true;
    if (found->is_number_integer()) {
        // An unsigned value above 2^63-1 would wrap if read as qint64, so it is refused before the
        // read.
        if (found->is_number_unsigned() && found->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            return false;
        into = found->get<qint64>();
        return true;
    }
    if (!found->is_number_float())
        return false;
    // Truncation goes toward zero: 2.9 gives 2 and -2.9 gives -2.
    const double value = std::trunc(found->get<double>());
    // 2^63 is exact as a double; every double below it fits.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        return false;
    into = static_cast<qint64>(value);
    return true;
}

Json textOrNull(const std::optional<QString>& text)
{
    return text ? Json(json::toStd(*text)) : Json(nullptr);
}

Json countOrNull(const std::optional<qint64>& count)
{
    return count ? Json(*count) : Json(nullptr);
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString voucherHistoryActionName(VoucherHistoryAction action)
{
    // Any value other than created gives "revoked".
    return action == VoucherHistoryAction::created ? QStringLiteral("created") : QStringLiteral("revoked");
}

std::optional<VoucherHistoryAction> voucherHistoryActionFromName(const QString& name)
{
    if (name == u"created")
        return VoucherHistoryAction::created;
    if (name == u"revoked")
        return VoucherHistoryAction::revoked;
    return std::nullopt;
}

HistoryTime historyTimeOf(const QDateTime& time)
{
    // The result always has a zero sub-millisecond part, since QDateTime holds milliseconds.
    return HistoryTime(duration_cast<microseconds>(milliseconds(time.toMSecsSinceEpoch())));
}

QDateTime dateTimeOf(HistoryTime time)
{
    // Floor, not truncation: a time 1 µs before the epoch gives -1 ms, not 0.
    const auto millis = std::chrono::floor<milliseconds>(time.time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(millis.count()).toLocalTime();
}

QString historyTimeText(HistoryTime time)
{
    const auto millis = std::chrono::floor<milliseconds>(time.time_since_epoch());
    // Because of the floor this is always 0 to 999; 1,234,567 µs gives 1,234 ms and 567 extra.
    const qint64 extraMicros = (time.time_since_epoch() - millis).count();
    QString text = iso8601::utcMillis(QDateTime::fromMSecsSinceEpoch(millis.count(), Qt::UTC));
    if (extraMicros != 0)
        text.insert(text.size() - 1, QStringLiteral("%1").arg(extraMicros, 3, 10, QLatin1Char('0')));
    return text;
}

std::optional<HistoryTime> parseHistoryTime(const QString& text)
{
    // The form this history writes is read by hand: a load reads it 100,000 times, and the general
    // reader goes through local time and a regular expression for each.
    const QStringView view = QStringView(text).trimmed();
    if (const std::optional<qint64> millis = iso8601::commonFormMillis(view)) {
        HistoryTime time = HistoryTime(duration_cast<microseconds>(milliseconds(*millis)));
        // Fraction digits after the milliseconds are microseconds; further ones are cut off.
        const bool fraction = view[19] == u'.' || view[19] == u',';
        qsizetype end = 20;
        while (fraction && end < view.size() && isAsciiDigit(view[end]))
            ++end;
        // Digits from index 23 on are microseconds, scaled to three places: ".1234" gives end 24,
        // extra 4, times 100 is 400 µs; ".1234567" stops at index 26, giving 456 µs with the 7
        // dropped.
        if (end > 23) {
            int extra = 0;
            const qsizetype last = std::min<qsizetype>(end, 26);
            for (qsizetype at = 23; at < last; ++at)
                extra = extra * 10 + (view[at].unicode() - u'0');
            for (qsizetype i = last; i < 26; ++i)
                extra *= 10;
            time += microseconds(extra);
        }
        return time;
    }
    // Other forms, such as times with an offset or without a zone, go through the shared reader.
    const std::optional<QDateTime> parsed = json::parseDateTime(text);
    if (!parsed)
        return std::nullopt;
    HistoryTime time = historyTimeOf(*parsed);
    // The shared reader stops at milliseconds; the next three fraction digits are added here.
    static const QRegularExpression fraction(QStringLiteral(R"(:\d{2}[.,]\d{3}(\d{1,3}))"));
    const QRegularExpressionMatch match = fraction.match(text);
    if (match.hasMatch()) {
        const QString digits = match.captured(1).leftJustified(3, u'0');
        time += microseconds(digits.toInt());
    }
    return time;
}

Json VoucherHistoryEntry::toJson() const
{
    return Json {
        { "at", json::toStd(historyTimeText(at)) },
        { "action", json::toStd(voucherHistoryActionName(action)) },
        { "id", json::toStd(id) },
        { "code", json::toStd(code) },
        { "name", textOrNull(name) },
        { "minutes", countOrNull(minutes) },
        { "guests", countOrNull(guests) },
        { "profile", textOrNull(profile) },
        { "controller", textOrNull(controller) },
        { "site", textOrNull(site) },
        { "user", textOrNull(user) },
    };
}

std::optional<VoucherHistoryEntry> VoucherHistoryEntry::fromJson(const Json& object)
{
    if (!object.is_object())
        return std::nullopt;
    VoucherHistoryEntry entry;

    const auto at = object.find("at");
    if (at == object.end() || !at->is_string())
        return std::nullopt;
    const std::optional<HistoryTime> time = parseHistoryTime(json::fromStd(at->get<std::string>()));
    if (!time)
        return std::nullopt;
    entry.at = *time;

    const auto action = object.find("action");
    if (action == object.end() || !action->is_string())
        return std::nullopt;
    const auto known = voucherHistoryActionFromName(json::fromStd(action->get<std::string>()));
    if (!known)
        return std::nullopt;
    entry.action = *known;

    // id and code are plain strings in the entry, so they are read into optionals first; absent or
    // null becomes "".
    std::optional<QString> id;
    std::optional<QString> code;
    if (!readText(object, "id", id) || !readText(object, "code", code))
        return std::nullopt;
    entry.id = id.value_or(QString());
    entry.code = code.value_or(QString());

    // Read after the time and action; a wrong type in any one of these rejects the whole entry.
    if (!readText(object, "name", entry.name) || !readText(object, "profile", entry.profile)
        || !readText(object, "controller", entry.controller) || !readText(object, "site", entry.site)
        || !readText(object, "user", entry.user))
        return std::nullopt;
    if (!readCount(object, "minutes", entry.minutes) || !readCount(object, "guests", entry.guests))
        return std::nullopt;
    return entry;
}
