#pragma once

#include "l10n/app_localizations.h"
#include "models/json_read.h"

#include <QList>
#include <QString>
#include <QStringList>

// One voucher of a journal as its row shows it: the code and one line per event, newest first.
struct VoucherJournalEntry {
    QString code;
    QStringList lines;

    // `entry` stands for the voucher; `events` are its events in the summary's order (a creation
    // before a revocation), possibly none.
    static VoucherJournalEntry of(const Json& entry, const QList<Json>& events, const AppLocalizations& l10n);
};

// An entry's "at" as "yyyy-MM-ddTHH:mm:ss UTC"; "" when it is no text or no ISO-8601 time.
QString journalTimeText(const Json& entry);
// The code as shown: at most 64 code points, then "…".
QString journalCodeText(const QString& code);
