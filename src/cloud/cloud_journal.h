#pragma once

#include "models/cloud_profile_binding.h"
#include "models/json_read.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The voucher journal of a cloud profile: every device appends the voucher events it sees (created,
// revoked, observed in a listing) to one encrypted list on the service. Entries are the JSON objects
// of the voucher history ("at", "action", "id", "code", "name", ...); every function here tolerates
// missing or mistyped fields.

// The voucher an entry is about: its "id" when that is a non-empty text, else its "code" when that
// is, else none.
std::optional<QString> journalVoucher(const Json& entry);

// The key that seals the profile's journal events, derived from the profile's root key.
QString journalKey(const CloudProfileBinding& binding);
// The event id of an entry: keyed and deterministic for an entry with a voucher and a text action,
// so that the same event recorded twice, or on two devices, gets one id; random otherwise.
QString journalEventId(const QString& journalKey, const Json& entry);
// The associated data that binds an event's envelope to its profile and its id.
QString journalEventContext(const QString& cloudId, const QString& eventId);

// What this device knows of one profile's journal on the service. Its sets only grow and its cursor
// only moves forward.
struct JournalIndex {
    // The highest sequence up to which the journal has been read without gaps.
    qint64 cursor = 0;
    // Event ids known to be in the journal (read from it or posted to it).
    QSet<QString> ids;
    // Per voucher key, the actions the journal holds for it.
    QHash<QString, QSet<QString>> actions;

    // Whether the journal already holds this event: any action of the voucher covers an observation.
    bool covers(const Json& entry) const;
    void note(const QString& eventId, const Json& entry);
};

// The journal without repeats: an observation of a voucher that was created or revoked is dropped,
// and so is every later entry with the action and voucher of an earlier one. Entries without a text
// action or without a voucher are all kept.
QList<Json> dedupeJournal(const QList<Json>& entries);

// One voucher of a journal as the journal view shows it.
struct VoucherJournalSummary {
    // The entry that stands for the voucher: its revocation, else its creation, else its one entry.
    Json latest;
    // Its creation and then its revocation when it has either, else its one entry.
    QList<Json> events;
};

// The journal grouped by voucher, the group touched last at the end. An entry with a code but no
// id takes the id of the entry with that code at the same controller and site, when exactly one id
// is found there.
QList<VoucherJournalSummary> summarizeVoucherJournal(const QList<Json>& entries);
