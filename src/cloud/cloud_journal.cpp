/*
 * Derives the journal key, event ids and contexts, and reduces journal entries identified by a
 * voucher (the non-empty "id", else the "code") and an action. An event id is a keyed stable UUID
 * of action and voucher, so the same fact gets the same id on every device, while an entry lacking
 * either gets a random one. JournalIndex records noted events, dedupeJournal drops repeats, and
 * summarizeVoucherJournal groups entries per voucher.
 */
#include "cloud/cloud_journal.h"

#include "cloud/cloud_crypto.h"
#include "cloud/cloud_labels.h"

#include <QDateTime>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

QString label(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// The value under key when it is a text (empty allowed).
std::optional<QString> anyText(const Json& entry, const char* key)
{
    if (!entry.is_object())
        return std::nullopt;
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_string())
        return std::nullopt;
    return json::fromStd(it->get<std::string>());
}

// The value under key when it is a non-empty text.
std::optional<QString> filledText(const Json& entry, const char* key)
{
    std::optional<QString> value = anyText(entry, key);
    // An empty text counts as absent, so an entry with "id":"" falls back to its "code".
    if (value && value->isEmpty())
        return std::nullopt;
    return value;
}

const QString observed = QStringLiteral("observed");
const QString created = QStringLiteral("created");
const QString revoked = QStringLiteral("revoked");

// A field agrees when it is missing or empty on either side, or when both hold the same value.
bool agrees(const Json& left, const Json& right, const char* key)
{
    const auto blank = [key](const Json& entry) {
        const auto it = entry.find(key);
        return it == entry.end() || it->is_null() || (it->is_string() && it->get_ref<const std::string&>().empty());
    };
    // A blank side agrees with anything, so an entry without a controller matches a known entry
    // with any controller; only two filled values are compared.
    if (blank(left) || blank(right))
        return true;
    return left[key] == right[key];
}

// A raw field as part of a group key: whether it is there, and its value.
Json rawField(const Json& entry, const char* key)
{
    const auto it = entry.find(key);
    // Missing gives [false] and present gives [true, value], so in a group key a missing field
    // differs from one holding null.
    return it == entry.end() ? Json::array({ false }) : Json::array({ true, *it });
}

std::optional<QDateTime> timeOf(const Json& entry)
{
    return entry.is_object() ? json::dateTimeOf(entry, "at") : std::nullopt;
}

// The winning entry per action, the actions in first-seen order, and the running count of the
// group's last entry, which orders the output.
struct Group {
    QHash<QString, Json> byAction;
    QList<QString> actionOrder;
    qint64 touched = 0;
};

} // namespace

std::optional<QString> journalVoucher(const Json& entry)
{
    if (std::optional<QString> id = filledText(entry, "id"))
        return id;
    return filledText(entry, "code");
}

QString journalKey(const CloudProfileBinding& binding)
{
    return CloudCrypto::derive(binding.key, binding.id, label(cloudlabels::journalPurpose));
}

QString journalEventId(const QString& journalKey, const Json& entry)
{
    const std::optional<QString> voucher = journalVoucher(entry);
    const std::optional<QString> action = anyText(entry, "action");
    if (!voucher || !action)
        return CloudCrypto::uuid();
    return CloudCrypto::stableUuid(journalKey, label(cloudlabels::eventWord) + u'/' + *action + u'/' + *voucher);
}

QString journalEventContext(const QString& cloudId, const QString& eventId)
{
    return label(cloudlabels::eventWord) + u'/' + cloudId + u'/' + eventId;
}

bool JournalIndex::covers(const Json& entry) const
{
    const std::optional<QString> voucher = journalVoucher(entry);
    if (!voucher)
        return false;
    const auto known = actions.constFind(*voucher);
    if (known == actions.constEnd())
        return false;
    const std::optional<QString> action = anyText(entry, "action");
    if (!action)
        return false;
    // An "observed" entry is covered once its voucher has any noted action; any other action only
    // when that same action was noted. For example, with "created" noted for voucher A, both
    // "observed" and "created" are covered, but "revoked" is not.
    return *action == observed || known->contains(*action);
}

void JournalIndex::note(const QString& eventId, const Json& entry)
{
    ids.insert(eventId);
    const std::optional<QString> voucher = journalVoucher(entry);
    const std::optional<QString> action = anyText(entry, "action");
    if (voucher && action)
        actions[*voucher].insert(*action);
}

QList<Json> dedupeJournal(const QList<Json>& entries)
{
    // First pass: vouchers with a non-observed action. In the second pass [observed A, created A,
    // created A] becomes [created A].
    QSet<QString> acted;
    for (const Json& entry : entries) {
        const std::optional<QString> action = anyText(entry, "action");
        const std::optional<QString> voucher = journalVoucher(entry);
        if (action && voucher && *action != observed)
            acted.insert(*voucher);
    }
    QSet<std::pair<QString, QString>> kept;
    QList<Json> result;
    for (const Json& entry : entries) {
        const std::optional<QString> action = anyText(entry, "action");
        const std::optional<QString> voucher = journalVoucher(entry);
        if (!action || !voucher) {
            result.append(entry);
            continue;
        }
        if (*action == observed && acted.contains(*voucher))
            continue;
        const std::pair<QString, QString> pair { *action, *voucher };
        if (kept.contains(pair))
            continue;
        kept.insert(pair);
        result.append(entry);
    }
    return result;
}

QList<VoucherJournalSummary> summarizeVoucherJournal(const QList<Json>& entries)
{
    // Entries that carry both a code and an id, indexed by code; they resolve code-only entries to
    // an id.
    QHash<QString, QList<const Json*>> byCode;
    for (const Json& entry : entries) {
        const std::optional<QString> code = filledText(entry, "code");
        if (code && filledText(entry, "id"))
            byCode[*code].append(&entry);
    }

    std::map<std::string, Group> groups;
    qint64 touches = 0;
    for (const Json& entry : entries) {
        const QString action = anyText(entry, "action").value_or(QString());
        const std::optional<QString> code = filledText(entry, "code");
        std::optional<QString> id = filledText(entry, "id");
        if (code && !id) {
            QSet<QString> found;
            for (const Json* known : byCode.value(*code)) {
                if (agrees(*known, entry, "controller") && agrees(*known, entry, "site"))
                    found.insert(*filledText(*known, "id"));
            }
            // A code-only entry takes an id only when exactly one distinct id matches; with none
            // or several it stays code-only.
            if (found.size() == 1)
                id = *found.cbegin();
        }

        std::string key;
        const bool voucherAction = action == created || action == revoked || action == observed;
        // Non-voucher actions and voucherless entries each get a group of their own, keyed by the
        // running count. Entries with an id group by id, and code-only entries by code plus raw
        // controller and site.
        if (!voucherAction || (!id && !code))
            key = "own/" + std::to_string(touches);
        else if (id)
            key = Json::array({ "id", json::toStd(*id) }).dump();
        else
            key = Json::array({ "code", json::toStd(*code), rawField(entry, "controller"), rawField(entry, "site") })
                      .dump();

        Group& group = groups[key];
        // Each entry raises the count, so group positions follow their latest entry and no two
        // groups share a value.
        group.touched = ++touches;
        const auto held = group.byAction.constFind(action);
        bool replace = held == group.byAction.constEnd();
        if (!replace) {
            const std::optional<QDateTime> heldAt = timeOf(*held);
            const std::optional<QDateTime> at = timeOf(entry);
            // An untimed held entry is always replaced, and an untimed newcomer never replaces a
            // timed one. "created" keeps the earliest; other actions keep the latest, with ties
            // going to the newcomer. Example: a held created at 10:00 gives way to one at 09:00.
            replace = !heldAt || (at && (action == created ? *at < *heldAt : !(*at < *heldAt)));
        }
        if (replace) {
            if (held == group.byAction.constEnd())
                group.actionOrder.append(action);
            group.byAction.insert(action, entry);
        }
    }

    std::vector<const Group*> order;
    order.reserve(groups.size());
    for (const auto& [key, group] : groups)
        order.push_back(&group);
    std::sort(order.begin(), order.end(), [](const Group* a, const Group* b) { return a->touched < b->touched; });

    QList<VoucherJournalSummary> result;
    result.reserve(qsizetype(order.size()));
    for (const Group* group : order) {
        VoucherJournalSummary summary;
        const auto creation = group->byAction.constFind(created);
        const auto revocation = group->byAction.constFind(revoked);
        const bool hasCreation = creation != group->byAction.constEnd();
        const bool hasRevocation = revocation != group->byAction.constEnd();
        // With a creation or revocation, latest is the revocation if there is one, and events
        // lists creation then revocation, leaving "observed" out. Otherwise latest is the entry of
        // the first-seen action.
        if (hasCreation || hasRevocation) {
            summary.latest = hasRevocation ? *revocation : *creation;
            if (hasCreation)
                summary.events.append(*creation);
            if (hasRevocation)
                summary.events.append(*revocation);
        } else {
            summary.latest = group->byAction.value(group->actionOrder.first());
            summary.events.append(summary.latest);
        }
        result.append(summary);
    }
    return result;
}
