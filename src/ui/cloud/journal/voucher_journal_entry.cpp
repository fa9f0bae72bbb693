/*
 * Turns journal JSON into row text: a voucher's code capped at 64 code points, and one localized
 * line per event that pairs the action with a UTC time, newest first. Missing or non-string fields
 * read as empty text, so a malformed entry still gives a row.
 */
#include "ui/cloud/journal/voucher_journal_entry.h"

#include <QDateTime>

namespace {

constexpr qsizetype kMaxCodePoints = 64;

QString textAt(const Json& entry, std::string_view key)
{
    if (!entry.is_object())
        return {};
    const auto found = entry.find(key);
    if (found == entry.end() || !found->is_string())
        return {};
    return json::fromStd(found->get<std::string>());
}

QString actionText(const Json& entry, const AppLocalizations& l10n)
{
    const QString action = textAt(entry, "action");
    if (action == QLatin1String("created"))
        return l10n.cloudJournalCreated();
    if (action == QLatin1String("revoked"))
        return l10n.cloudJournalRevoked();
    if (action == QLatin1String("observed"))
        return l10n.cloudJournalObserved();
    // A missing or unknown action falls back to the generic entry label.
    return l10n.cloudJournalEntry();
}

QString line(const Json& entry, const AppLocalizations& l10n)
{
    return actionText(entry, l10n) + QStringLiteral(" · ") + journalTimeText(entry);
}

} // namespace

QString journalTimeText(const Json& entry)
{
    const QString at = textAt(entry, "at");
    if (at.isEmpty())
        return {};
    // Parses with milliseconds allowed and converts to UTC. An invalid time gives an empty string,
    // leaving the line as just the action and the separator.
    const QDateTime time = QDateTime::fromString(at, Qt::ISODateWithMs);
    if (!time.isValid())
        return {};
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QStringLiteral(" UTC");
}

QString journalCodeText(const QString& code)
{
    // Counted in code points, so a character outside the BMP is never cut in half.
    qsizetype points = 0;
    // Example: with 65 BMP characters the check fires at i=64 with points=64 and returns the first
    // 64 plus an ellipsis. With exactly 64 the loop ends first, and the code comes back unchanged.
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (points == kMaxCodePoints)
            return code.left(i) + QStringLiteral("…");
        if (code.at(i).isHighSurrogate() && i + 1 < code.size() && code.at(i + 1).isLowSurrogate())
            ++i;
        ++points;
    }
    return code;
}

VoucherJournalEntry VoucherJournalEntry::of(const Json& entry, const QList<Json>& events, const AppLocalizations& l10n)
{
    VoucherJournalEntry row;
    QString code = textAt(entry, "code");
    // The entry's own code wins; otherwise the newest event that carries a code supplies it.
    for (auto event = events.crbegin(); code.isEmpty() && event != events.crend(); ++event)
        code = textAt(*event, "code");
    row.code = journalCodeText(code);
    // With no events, the entry itself becomes the single line.
    if (events.isEmpty())
        row.lines.append(line(entry, l10n));
    for (auto event = events.crbegin(); event != events.crend(); ++event)
        row.lines.append(line(*event, l10n));
    return row;
}
