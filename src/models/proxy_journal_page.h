#pragma once

#include "models/json_read.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// One page of the voucher proxy's shared journal: events in sequence order, each with text
// "id", "action" and "at" and a "code" that is text, null or absent.
struct ProxyJournalPage {
    QList<Json> items; // the event objects, whole
    qint64 cursor = 0; // the last event's sequence, or the requested start for an empty page

    static constexpr qsizetype maxItems = 100;

    // Strict: the page must answer exactly the request (profile, scope, unencrypted), with
    // sequences rising above after and the cursor on the last one. Throws ProxyFormatError.
    static ProxyJournalPage parse(const Json& value, const QString& profileUuid, qint64 after, const QString& scope);
};
