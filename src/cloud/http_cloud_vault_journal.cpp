// The vault's voucher journal: the encrypted outbox that record drains, the validated pages of the
// journal, the full read and the live read over the service's event stream.

#include "cloud/cloud_crypto.h"
#include "cloud/cloud_event_stream.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_path.h"
#include "cloud/cloud_reply.h"
#include "cloud/http_cloud_vault.h"
#include "cloud/journal_cursor_parser.h"
#include "cloud/journal_subscription.h"
#include "models/errors.h"
#include "storage/cross_process_lock.h"

#include <algorithm>

namespace {

const QString outboxPrefix = QStringLiteral("cloud_outbox_");
// Every paging loop below reads on while a page holds exactly pageSize entries, and stops at the
// first shorter page. With 230 events that is pages of 100, 100 and 30. With exactly 200 it is
// 100, 100 and an empty page.
constexpr qsizetype pageSize = 100;

QStringList eventsPath(const QString& id)
{
    return { QStringLiteral("v1"), QStringLiteral("profiles"), id, QStringLiteral("events") };
}

CloudException cloudFailure(const char* code)
{
    return CloudException(QString::fromLatin1(code));
}

struct OutboxItem {
    QString id;
    Json envelope;
};

// The stored outbox: a list of {"id": text, "envelope": object}, oldest first. Anything else is
// refused and left as it is, so that nothing queued is overwritten before someone looks at it.
QList<OutboxItem> parseOutbox(const QString& text)
{
    const std::optional<Json> value = json::parse(text);
    if (!value || !value->is_array())
        throw FormatException("Invalid cloud journal outbox");
    QList<OutboxItem> items;
    for (const Json& item : *value) {
        // For a non-object item both iterators are set to end(), so the single check below rejects
        // it whatever its kind.
        const auto id = item.is_object() ? item.find("id") : item.end();
        const auto envelope = item.is_object() ? item.find("envelope") : item.end();
        if (!item.is_object() || id == item.end() || !id->is_string() || envelope == item.end()
            || !envelope->is_object())
            throw FormatException("Invalid cloud journal outbox");
        // Duplicate ids are kept as stored. record tests each new event id against every queued
        // item before appending.
        items.append({ json::fromStd(id->get<std::string>()), *envelope });
    }
    return items;
}

Json itemJson(const OutboxItem& item)
{
    Json result = Json::object();
    result["id"] = json::toStd(item.id);
    result["envelope"] = item.envelope;
    return result;
}

// Serialises the items in list order, so the oldest stays first and is the next one record sends.
QString outboxText(const QList<OutboxItem>& items)
{
    Json list = Json::array();
    for (const OutboxItem& item : items)
        list.push_back(itemJson(item));
    return json::dump(list);
}

} // namespace

std::shared_ptr<JournalIndex> HttpCloudVault::journalIndex(const QString& scope)
{
    // operator[] inserts an empty pointer for an unknown scope, which is then filled. Every caller
    // for a scope therefore shares one index until forget removes it.
    std::shared_ptr<JournalIndex>& index = m_journals[scope];
    if (!index)
        index = std::make_shared<JournalIndex>();
    return index;
}

bool HttpCloudVault::journalPermitted(const CloudProfileBinding& binding, const QString& scope, qint64 generation) const
{
    // All three must hold: the binding opts into log sync, the scope's switch is on, and no switch
    // has happened since the caller noted generation. With generation noted as 2, one
    // setLogSyncEnabled call raises it to 3 and the work stops.
    return binding.syncLogs && logSyncEnabled(scope) && this->generation(scope) == generation;
}

QCoro::Task<std::unique_ptr<platform::FileLock>> HttpCloudVault::lockOutbox()
{
    auto self = shared_from_this();
    // Without a configured path no lock is taken and an empty unique_ptr is returned. reset on it
    // then does nothing.
    if (!m_options.outboxLockPath)
        co_return std::unique_ptr<platform::FileLock>();
    const QString path = co_await m_options.outboxLockPath();
    co_return co_await lockAcrossProcesses(path, outboxLockPatience);
}

QCoro::Task<> HttpCloudVault::record(std::shared_ptr<const CloudProfileBinding> binding, QList<Json> entries)
{
    auto self = shared_from_this();
    const QString scope = cloudScope(*binding);
    // The generation is noted before waiting on the chain. A switch made while this call is queued
    // behind another upload therefore stops it at the test below.
    const qint64 noted = generation(scope);
    // The forget counter is also noted at entry. fenced compares against it, so a forget made at
    // any later wait, including the queueing, stops every further outbox write.
    const qint64 forgotten = m_forgotten.value(scope, 0);
    // The turn is kept in a local for the rest of the body rather than discarded.
    const auto turn = co_await m_chain.next();
    // If log sync is off or was switched since entry, the call returns without reading or writing
    // the outbox.
    if (!journalPermitted(*binding, scope, noted))
        co_return;
    // Before every write of the outbox: a forget since the start has deleted it, and it stays gone.
    const auto fenced = [this, &scope, forgotten] { return m_forgotten.value(scope, 0) != forgotten; };

    // The outbox key is built from the cloud id. forget removes this same key from both stores.
    const QString key = outboxPrefix + binding->id;
    const QString sealingKey = journalKey(*binding);
    const std::shared_ptr<JournalIndex> index = journalIndex(scope);
    // Another instance of the application may share the outbox: every read-change-write of it
    // happens under its lock (the catch-up read too, as it decides what is added), and each send
    // reads it afresh, so neither instance loses what the other queued nor sends what the other
    // has sent.
    std::unique_ptr<platform::FileLock> lock = co_await lockOutbox();
    QList<OutboxItem> outbox;
    // The data store wins when both stores hold the key. The secure store is read only when the
    // data store has nothing.
    if (const std::optional<QString> stored = co_await m_dataStore->read(key)) {
        outbox = parseOutbox(*stored);
    } else if (const std::optional<QString> legacy = co_await m_secureStore->read(key)) {
        // Earlier releases kept the outbox in the secure store; it moves to the data store once.
        outbox = parseOutbox(*legacy);
        if (fenced())
            co_return;
        // The copy is written to the data store before the secure-store entry is removed. An
        // interruption between the two steps leaves the outbox in both places rather than in
        // neither, and the next run reads the data-store copy.
        co_await m_dataStore->write(key, *legacy);
        co_await m_secureStore->remove(key);
    }

    // With no entries there is nothing to test against the journal, so the catch-up read is
    // skipped and the call only drains what is queued.
    if (!entries.isEmpty()) {
        // Catching up lets this device skip what another device posted already; without it the
        // service's 409 still keeps the journal free of repeats, so any failure here only ends it.
        try {
            auto seen = std::make_shared<QSet<QString>>();
            JournalPage page;
            // Each page starts from index->cursor, which journalPage moves forward when a page
            // extends it. seen spans all the pages, so an event id repeated across pages fails the
            // read and the catch handler ends it.
            do {
                page = co_await journalPage(binding, index->cursor, sealingKey, seen);
            } while (page.entries.size() == pageSize);
        } catch (...) {
        }
    }

    for (const Json& entry : std::as_const(entries)) {
        // Three skips keep an entry out of the outbox: the index reports it as covered, the index
        // already holds its event id, or that id is already queued.
        if (index->covers(entry))
            continue;
        const QString eventId = journalEventId(sealingKey, entry);
        if (index->ids.contains(eventId))
            continue;
        const bool queued = std::any_of(
            outbox.cbegin(), outbox.cend(), [&eventId](const OutboxItem& item) { return item.id == eventId; });
        if (queued)
            continue;
        // Each item is sealed with the profile's journal key and a context built from the profile
        // id and its event id. journalPage opens it with the same key and context.
        outbox.append({ eventId, CloudCrypto::seal(entry, sealingKey, journalEventContext(binding->id, eventId)) });
    }
    // The fence is tested right before the write and after the catch-up waits, so a forget made
    // during them leaves the deleted outbox deleted.
    if (fenced())
        co_return;
    // The outbox is saved before any send, so entries queued here survive a failure of the upload
    // loop below.
    co_await m_dataStore->write(key, outboxText(outbox));

    // Each pass sends only the head item, oldest first. A switch of log sync stops the loop and
    // leaves the rest stored for a later record.
    while (!outbox.isEmpty() && journalPermitted(*binding, scope, noted)) {
        try {
            // The posted body is the stored item itself: its id and its envelope.
            co_await request(
                binding->server, QByteArray("POST"), eventsPath(binding->id), binding->token, itemJson(outbox.first()));
        } catch (const CloudException& failure) {
            // The service holds that event id already.
            if (failure.code() != u"http_409")
                throw;
        }
        // A 409 counts as success here. The id is noted and the item dropped, just as after a post
        // that succeeded.
        index->ids.insert(outbox.first().id);
        outbox.removeFirst();
        if (fenced())
            co_return;
        // The shorter outbox is written after every send, so a failure on the next post resends
        // only the items still unsent.
        co_await m_dataStore->write(key, outboxText(outbox));
        // When the last item is sent the loop ends while still holding the lock, and the lock
        // object is destroyed when the coroutine ends.
        if (outbox.isEmpty())
            break;
        // Between two sends the other instances may queue or send.
        lock.reset();
        lock = co_await lockOutbox();
        if (fenced())
            co_return;
        const std::optional<QString> stored = co_await m_dataStore->read(key);
        // The stored outbox replaces the local list, picking up what another instance queued and
        // dropping what it sent. A missing key reads as an empty outbox and ends the loop.
        outbox = stored ? parseOutbox(*stored) : QList<OutboxItem>();
    }
}

QCoro::Task<HttpCloudVault::JournalPage> HttpCloudVault::journalPage(std::shared_ptr<const CloudProfileBinding> binding,
    qint64 after, QString journalKey, std::shared_ptr<QSet<QString>> seen)
{
    auto self = shared_from_this();
    const Json reply = co_await request(
        binding->server, QByteArray("GET"), eventsPath(binding->id), binding->token, std::nullopt, after);
    const Json& items = requireList(reply, "items");
    const qint64 cursor = requireInteger(reply, "cursor");
    const std::shared_ptr<JournalIndex> index = journalIndex(cloudScope(*binding));

    const auto invalid = [] { return cloudFailure("invalid_journal_cursor"); };
    // A page is rejected when it holds more than pageSize items or its cursor goes backwards.
    if (qsizetype(items.size()) > pageSize || cursor < after)
        throw invalid();
    // An empty page must leave the cursor where it was, and a non-empty one must move it forward.
    // After 40, an empty page with cursor 40 is accepted and an empty page with cursor 45 is not.
    if (items.empty() ? cursor != after : cursor <= after)
        throw invalid();

    JournalPage page;
    page.cursor = cursor;
    // Sequences must rise strictly from after and stay within cursor, and the last must equal
    // cursor. After 40 with cursor 43, the sequences 41, 42, 43 pass and so do 41, 43, because
    // gaps are allowed; the sequences 41, 42 fail the final test.
    qint64 previous = after;
    for (const Json& item : items) {
        const qint64 sequence = requireInteger(item, "sequence");
        if (sequence <= previous || sequence > cursor)
            throw invalid();
        previous = sequence;
        const QString eventId = requireText(item, "id");
        // seen spans every page of one read, so an id repeated on a later page fails the whole
        // read, not just that page.
        if (seen->contains(eventId))
            throw cloudFailure("duplicate_journal_event");
        seen->insert(eventId);
        const Json& envelope = requireObject(item, "envelope");
        Json entry = CloudCrypto::open(envelope, journalKey, journalEventContext(binding->id, eventId));
        // Events are noted in the index as they are opened. A page that fails its final cursor
        // test has already noted its earlier events.
        index->note(eventId, entry);
        page.entries.append(std::move(entry));
    }
    if (previous != cursor)
        throw invalid();
    // Only a page that starts at or before the index's cursor extends what was read without gaps.
    if (index->cursor >= after && index->cursor < cursor)
        index->cursor = cursor;
    co_return page;
}

QCoro::Task<QList<Json>> HttpCloudVault::journal(std::shared_ptr<const CloudProfileBinding> binding)
{
    auto self = shared_from_this();
    const QString sealingKey = journalKey(*binding);
    auto seen = std::make_shared<QSet<QString>>();
    QList<Json> entries;
    JournalPage page;
    do {
        // page starts default-constructed, so the first request reads after sequence 0, the start
        // of the journal.
        page = co_await journalPage(binding, page.cursor, sealingKey, seen);
        entries.append(page.entries);
    } while (page.entries.size() == pageSize);
    // Deduplication runs once over the entries of all pages together, not page by page.
    co_return dedupeJournal(entries);
}

std::shared_ptr<JournalSubscription> HttpCloudVault::watchJournal(std::shared_ptr<const CloudProfileBinding> binding)
{
    const QString scope = cloudScope(*binding);
    const qint64 noted = generation(scope);
    // The subscription's task captures only a weak reference, so a stored subscription does not
    // keep the vault alive. If the vault is gone when the task starts, the task fails with
    // ClientClosed.
    std::weak_ptr<HttpCloudVault> weak = weak_from_this();
    auto subscription = JournalSubscription::create(
        [weak, binding, scope, noted](std::shared_ptr<JournalSubscription> running) -> QCoro::Task<> {
            auto vault = weak.lock();
            if (!vault)
                throw ClientClosed();
            // The lambda is not a coroutine. It returns followJournal's task, and that task keeps
            // the vault alive through its own shared_from_this.
            return vault->followJournal(binding, scope, noted, std::move(running));
        });
    // Expired entries are pruned on each new watch, so the list holds only subscriptions that were
    // alive at the last watch.
    m_subscriptions.removeIf([](const std::weak_ptr<JournalSubscription>& known) { return known.expired(); });
    m_subscriptions.append(subscription);
    return subscription;
}

QCoro::Task<> HttpCloudVault::followJournal(std::shared_ptr<const CloudProfileBinding> binding, QString scope,
    qint64 generation, std::shared_ptr<JournalSubscription> subscription)
{
    auto self = shared_from_this();
    // permitted is tested after the waits, because a switch of log sync may arrive during any of
    // them.
    const auto permitted
        = [this, &binding, &scope, generation] { return journalPermitted(*binding, scope, generation); };
    // Not being permitted at the start is an error, sync_disabled. Later in the task it only ends
    // the task quietly.
    if (!permitted())
        throw cloudFailure("sync_disabled");
    if (m_client->isClosed())
        throw ClientClosed();
    if (subscription->isCancelled())
        co_return;

    QStringList segments = eventsPath(binding->id);
    segments.append(QStringLiteral("stream"));
    const QUrl url = serviceUrl(origin(binding->server), segments);
    // The stream is opened and awaited before the first page is read, so the hints that follow are
    // read only after the full journal has been delivered.
    const std::shared_ptr<CloudEventStream> stream
        = CloudHttp::openStream(url, binding->token, m_options.streamHeaderLimit, m_options.streamIdleLimit);
    // The cancel callback holds the stream weakly, so the subscription does not keep a finished
    // stream alive. Cancelling aborts a stream that is still open.
    subscription->onCancel([weakStream = std::weak_ptr<CloudEventStream>(stream)] {
        if (auto open = weakStream.lock())
            open->abort();
    });
    co_await stream->ready();
    if (subscription->isCancelled())
        co_return;

    const QString sealingKey = journalKey(*binding);
    auto seen = std::make_shared<QSet<QString>>();
    QList<Json> entries;
    // cursor starts at 0, so the first pass reads the whole journal before any hint is followed.
    qint64 cursor = 0;
    qsizetype lastCount = 0;
    do {
        if (!permitted())
            co_return;
        JournalPage page = co_await journalPage(binding, cursor, sealingKey, seen);
        if (subscription->isCancelled())
            co_return;
        cursor = page.cursor;
        lastCount = page.entries.size();
        entries.append(std::move(page.entries));
    } while (lastCount == pageSize);
    if (!permitted())
        co_return;
    // Every delivery, this first one and each later one, passes the whole list gathered so far,
    // deduplicated, not only the new events.
    subscription->deliver(dedupeJournal(entries));

    JournalCursorParser parser;
    for (;;) {
        const std::optional<QByteArray> chunk = co_await stream->next();
        if (subscription->isCancelled())
            co_return;
        // A missing chunk ends the stream: the parser is finished and the read loop exits.
        if (!chunk) {
            parser.finish();
            break;
        }
        for (const qint64 hint : parser.feed(*chunk)) {
            if (!permitted())
                co_return;
            // A hint at or below cursor needs no read and is skipped.
            if (hint <= cursor)
                continue;
            // Pages are read until cursor reaches the hint. With cursor 40 and hint 250, full
            // pages might end at 140 and 240 and a last page at 250.
            while (cursor < hint) {
                JournalPage page = co_await journalPage(binding, cursor, sealingKey, seen);
                if (subscription->isCancelled())
                    co_return;
                if (!permitted())
                    co_return;
                // An empty page while still behind the hint would leave cursor unchanged and
                // repeat the same request, so it ends the subscription with stale_journal_stream.
                if (page.entries.isEmpty())
                    throw cloudFailure("stale_journal_stream");
                cursor = page.cursor;
                entries.append(std::move(page.entries));
            }
            subscription->deliver(dedupeJournal(entries));
        }
    }
    // The stream ended without a cancellation, and that is reported as a failure rather than as a
    // quiet end.
    throw cloudFailure("journal_stream_closed");
}
