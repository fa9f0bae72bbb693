/*
 * Tests ProxyJournalOutbox, which seals journal entries into per-scope queues in a data store,
 * using a key kept in a secure store, and sends those queues to a proxy in batches. Each test
 * starts with fresh fake stores and an outbox from init, then drives record or store to completion
 * through runTask. It compares what FakeProxy accepted with what is left under the queue key. The
 * proxy is plugged in as the Send callback through sendTo, and a CurrentCheck callback lets a test
 * make a call stale at a chosen step. Contention between application instances is simulated with a
 * lock file in a temporary directory and with the data store's gate.
 */
#include "journal/proxy_journal_outbox.h"

#include "cloud/cloud_crypto.h"
#include "storage/cross_process_lock.h"
#include "storage/store_errors.h"
#include "support/expect_failure.h"
#include "support/fake_key_value_store.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <QTest>

using testsupport::expectFailure;
using testsupport::FakeKeyValueStore;
using testsupport::runTask;

namespace {

// Scope used by most tests. The queue lives under "proxy_pending_" plus the scope, the same way
// "other" maps to "proxy_pending_other" further down.
const QString scope = QStringLiteral("c2NvcGUta2V5");
const QString queueKey = QStringLiteral("proxy_pending_") + scope;
// Secure-store entry where the outbox is expected to keep its key.
const QString keyName = QStringLiteral("proxy_journal_local_key");

// A dedicated exception type, so tests can tell a refused batch apart from the StateError and
// FormatError the outbox raises itself.
class SendFailed : public std::runtime_error {
public:
    SendFailed()
        : std::runtime_error("proxy unreachable")
    {
    }
};

// What the proxy received, batch by batch; it refuses the batch numbered failAt (1-based).
struct FakeProxy {
    // Accepted batches, in arrival order. A refused batch is never appended.
    QList<QList<Json>> batches;
    // Zero means the proxy never refuses. The refusal fires once and then resets, so a retry goes
    // through.
    int failAt = 0;
    // Called with the batch number before the accept-or-refuse decision. Tests use it to inspect
    // the stored queue at send time or to make the next store write fail.
    std::function<void(int)> onBatch;

    // Ids of every accepted entry, flattened in delivery order. These are the ids the outbox
    // assigned, not the caller's.
    QStringList ids() const
    {
        QStringList all;
        for (const QList<Json>& batch : batches)
            for (const Json& entry : batch)
                all.append(json::fromStd(entry["id"].get<std::string>()));
        return all;
    }
};

// The batch number counts only accepted batches, so a retried batch gets the same number again.
// With failAt = 2, the first batch is number 1 and is kept. The second is number 2, throws, and
// clears failAt. The retry is again number 2 and is accepted.
QCoro::Task<> deliverTo(std::shared_ptr<FakeProxy> proxy, QList<Json> batch)
{
    const int number = static_cast<int>(proxy->batches.size()) + 1;
    if (proxy->onBatch)
        proxy->onBatch(number);
    if (number == proxy->failAt) {
        proxy->failAt = 0;
        throw SendFailed();
    }
    proxy->batches.append(std::move(batch));
    co_return;
}

// Adapts the shared fake into the outbox's Send signature. The lambda captures the shared_ptr, so
// the fake lives as long as any pending send.
ProxyJournalOutbox::Send sendTo(std::shared_ptr<FakeProxy> proxy)
{
    return [proxy](QList<Json> batch) { return deliverTo(proxy, std::move(batch)); };
}

// A check that never marks a call stale.
ProxyJournalOutbox::CurrentCheck always()
{
    return [] { return true; };
}

// Builds count entries whose "code" is the decimal index starting at first, so events(2, 10) gives
// codes "10" and "11". Members are added as site, action, at, code, the order the key-order
// assertion expects.
QList<Json> events(int count, int first = 0)
{
    QList<Json> list;
    for (int i = first; i < first + count; ++i) {
        Json entry = Json::object();
        entry["site"] = "default";
        entry["action"] = "created";
        entry["at"] = "2024-05-01T10:00:00.000Z";
        entry["code"] = std::to_string(i);
        list.append(entry);
    }
    return list;
}

// Codes of every delivered entry, in delivery order. Tests compare the result with codeRange.
QStringList codesOf(const QList<QList<Json>>& batches)
{
    QStringList codes;
    for (const QList<Json>& batch : batches)
        for (const Json& entry : batch)
            codes.append(json::fromStd(entry["code"].get<std::string>()));
    return codes;
}

// The codes events(count, first) would produce, for comparison with codesOf.
QStringList codeRange(int count, int first = 0)
{
    QStringList codes;
    for (int i = first; i < first + count; ++i)
        codes.append(QString::number(i));
    return codes;
}

// Parses the raw queue text. Each element is an object with "id" and "envelope".
Json storedQueue(const FakeKeyValueStore& store)
{
    return *json::parse(store.values.value(queueKey));
}

// Ids still queued, in stored order.
QStringList storedIds(const FakeKeyValueStore& store)
{
    QStringList ids;
    for (const Json& item : storedQueue(store))
        ids.append(json::fromStd(item["id"].get<std::string>()));
    return ids;
}

// Member names in the object's iteration order, used to check how the outbox places "id".
QStringList keysOf(const Json& object)
{
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.append(json::fromStd(it.key()));
    return keys;
}

// Entries per accepted batch, for example { 100, 100, 50 } for 250 entries.
QList<int> sizesOf(const QList<QList<Json>>& batches)
{
    QList<int> sizes;
    for (const QList<Json>& batch : batches)
        sizes.append(static_cast<int>(batch.size()));
    return sizes;
}

} // namespace

class ProxyJournalOutboxTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The secure store holds only the key, and the data store holds the queues. Tests check each
    // one's calls separately.
    std::shared_ptr<FakeKeyValueStore> m_secure;
    std::shared_ptr<FakeKeyValueStore> m_data;
    std::shared_ptr<ProxyJournalOutbox> m_outbox;

    // Every outbox made here shares this lock file, as does the test that takes it directly to act
    // as another instance.
    QString lockPath() const { return m_dir.filePath("proxy_journal_key.lock"); }
    // A new instance over the same stores and lock, standing in for another process. It has not
    // read the key yet.
    std::shared_ptr<ProxyJournalOutbox> newOutbox() const
    {
        return ProxyJournalOutbox::create(m_secure, m_data, lockPath());
    }

private slots:
    // Runs before each test function with fresh stores, so no key, queue, injected failure or call
    // log carries over.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_secure = std::make_shared<FakeKeyValueStore>();
        m_data = std::make_shared<FakeKeyValueStore>();
        m_outbox = newOutbox();
    }

    void entriesAreStoredBeforeTheyAreSent()
    {
        auto proxy = std::make_shared<FakeProxy>();
        QList<Json> seenAtSend;
        // The hook fires before the proxy decides, so it records what was already persisted when
        // the send happened.
        proxy->onBatch = [&](int) {
            for (const Json& item : storedQueue(*m_data))
                seenAtSend.append(item);
        };
        QList<Json> entries = events(2);
        // The second entry carries its own "id" as its first member, to show that the outbox
        // overrides a caller's id.
        Json withId = Json::object();
        withId["id"] = "caller-id";
        withId.update(entries[1]);
        entries[1] = withId;
        runTask(m_outbox->record(scope, entries, always(), sendTo(proxy)));

        // Both entries were stored before the single send, each reduced to an id and a sealed
        // envelope.
        QCOMPARE(seenAtSend.size(), 2);
        QStringList storedIdsAtSend;
        for (const Json& item : seenAtSend) {
            QCOMPARE(keysOf(item), (QStringList { "id", "envelope" }));
            QVERIFY(item["envelope"].is_object());
            storedIdsAtSend.append(json::fromStd(item["id"].get<std::string>()));
        }
        QCOMPARE(sizesOf(proxy->batches), QList<int> { 2 });
        QCOMPARE(proxy->ids(), storedIdsAtSend);
        // The caller's members keep their order; a new "id" goes last, an existing one is replaced in place.
        QCOMPARE(keysOf(proxy->batches[0][0]), (QStringList { "site", "action", "at", "code", "id" }));
        QCOMPARE(keysOf(proxy->batches[0][1]), (QStringList { "id", "site", "action", "at", "code" }));
        QVERIFY(!storedIdsAtSend.contains("caller-id"));
        // After the batch is accepted, the queue is rewritten as an empty array rather than
        // removed.
        QCOMPARE(m_data->values.value(queueKey), QStringLiteral("[]"));
    }

    void theKeyIsCreatedOnceAndReused()
    {
        auto proxy = std::make_shared<FakeProxy>();
        runTask(m_outbox->record(scope, events(1), always(), sendTo(proxy)));
        const QString key = m_secure->values.value(keyName);
        // 32 random bytes in unpadded base64url take 43 characters (32 × 4 / 3 rounded up).
        QCOMPARE(key.size(), 43);
        QCOMPARE(CloudCrypto::decode(key).size(), 32);

        // Queued by one instance, delivered by the next one: the key is kept in the store.
        proxy->failAt = 2;
        // The first call's batch was accepted as number 1, so this call's batch, number 2, is
        // refused and its entry stays queued.
        QVERIFY_THROWS_EXCEPTION(SendFailed, runTask(m_outbox->record(scope, events(1), always(), sendTo(proxy))));
        // A new instance with no new entries reads the stored key and flushes the leftover entry.
        runTask(newOutbox()->record(scope, {}, always(), sendTo(proxy)));
        QCOMPARE(proxy->batches.size(), 2);
        QCOMPARE(m_secure->values.value(keyName), key);
        QCOMPARE(m_data->values.value(queueKey), QStringLiteral("[]"));

        // Within one instance the key is read once.
        const auto secureCalls = m_secure->calls.size();
        // The secure-store call log does not grow, because the key read earlier is reused.
        runTask(m_outbox->record(scope, events(1), always(), sendTo(proxy)));
        QCOMPARE(m_secure->calls.size(), secureCalls);
        QCOMPARE(proxy->batches.size(), 3);
    }

    void aKeyCreatedByAnotherInstanceWhileWaitingForTheLockIsUsed()
    {
        // Another instance holds the lock while it creates the key.
        auto other = platform::tryLockFileExclusively(lockPath().toStdU16String());
        QVERIFY(other);
        auto proxy = std::make_shared<FakeProxy>();
        // The task starts but stops at the lock, which the other instance holds.
        auto recording = m_outbox->record(scope, events(1), always(), sendTo(proxy));
        // Spins the event loop so the task can get as far as waiting for the lock. Nothing is sent
        // meanwhile.
        QTest::qWait(100);
        QVERIFY(proxy->batches.isEmpty());
        const QString theirs = CloudCrypto::random(32);
        // Plays the other instance writing its key before it releases the lock.
        m_secure->values.insert(keyName, theirs);
        other.reset();
        runTask(std::move(recording));

        QCOMPARE(m_secure->values.value(keyName), theirs);
        // Once it has the lock, the outbox reads the key again, finds theirs and writes none of
        // its own.
        QVERIFY(!m_secure->calls.join('\n').contains("write"));
        QCOMPARE(proxy->batches.size(), 1);
    }

    void aBadStoredKeyFailsAndIsReadAgainNextTime_data()
    {
        // Stored keys that fail the check: text that is not base64url, keys that decode to 31 or
        // 33 bytes instead of 32, and an empty value.
        QTest::addColumn<QString>("stored");
        QTest::newRow("not base64url") << "not a key!";
        QTest::newRow("31 bytes") << CloudCrypto::random(31);
        QTest::newRow("33 bytes") << CloudCrypto::random(33);
        QTest::newRow("empty") << "";
    }
    void aBadStoredKeyFailsAndIsReadAgainNextTime()
    {
        QFETCH(QString, stored);
        m_secure->values.insert(keyName, stored);
        auto proxy = std::make_shared<FakeProxy>();
        // The bad key fails with FormatError before the data store is touched, and it is left as
        // it was.
        const auto failure = expectFailure<FormatError>(m_outbox->record(scope, events(1), always(), sendTo(proxy)));
        QCOMPARE(failure.message(), QStringLiteral("Invalid proxy journal key"));
        QCOMPARE(m_secure->values.value(keyName), stored);
        QVERIFY(m_data->calls.isEmpty());

        // The failure is not remembered, so once a valid key is stored the next call reads it and
        // succeeds.
        m_secure->values.insert(keyName, CloudCrypto::random(32));
        runTask(m_outbox->record(scope, events(1), always(), sendTo(proxy)));
        QCOMPARE(proxy->batches.size(), 1);
    }

    void aFailedSecureStoreReadIsPassedOnAndRetried()
    {
        // failNext fails only the next read, so the retry below gets through.
        m_secure->failNext("read", "Credential Manager unavailable");
        auto proxy = std::make_shared<FakeProxy>();
        // The store's failure comes back as a StateError carrying the store's own message.
        const auto failure = expectFailure<StateError>(m_outbox->record(scope, events(1), always(), sendTo(proxy)));
        QCOMPARE(failure.message(), QStringLiteral("Credential Manager unavailable"));
        runTask(m_outbox->record(scope, events(1), always(), sendTo(proxy)));
        QCOMPARE(sizesOf(proxy->batches), QList<int> { 1 });
    }

    void aLongQueueGoesOutInBatchesOldestFirst()
    {
        auto proxy = std::make_shared<FakeProxy>();
        runTask(m_outbox->record(scope, events(250), always(), sendTo(proxy)));
        // Batches hold at most 100 entries, sent oldest first: 250 gives 100, 100 and 50.
        QCOMPARE(sizesOf(proxy->batches), (QList<int> { 100, 100, 50 }));
        QCOMPARE(codesOf(proxy->batches), codeRange(250));
        QCOMPARE(m_data->values.value(queueKey), QStringLiteral("[]"));
    }

    void aRefusedBatchStaysQueuedWithItsIds()
    {
        auto proxy = std::make_shared<FakeProxy>();
        proxy->failAt = 2;
        // The first 100 are accepted and removed. The second batch is refused, leaving 150 stored.
        QVERIFY_THROWS_EXCEPTION(SendFailed, runTask(m_outbox->record(scope, events(250), always(), sendTo(proxy))));
        QCOMPARE(sizesOf(proxy->batches), QList<int> { 100 });
        const QStringList queued = storedIds(*m_data);
        QCOMPARE(queued.size(), 150);

        // The next call, even one with nothing new, sends the rest under the same ids.
        runTask(m_outbox->record(scope, {}, always(), sendTo(proxy)));
        QCOMPARE(sizesOf(proxy->batches), (QList<int> { 100, 100, 50 }));
        // The resent entries keep the ids they were stored with, so the proxy can recognise
        // duplicates.
        QCOMPARE(proxy->ids().mid(100), queued);
        QCOMPARE(codesOf(proxy->batches), codeRange(250));
    }

    void anAcceptedBatchWhoseRemovalWasNotWrittenIsResentUnderTheSameIds()
    {
        auto proxy = std::make_shared<FakeProxy>();
        // The write that removes the first accepted batch is made to fail, so the queue on disk
        // still holds all three entries.
        proxy->onBatch = [&](int number) {
            if (number == 1)
                m_data->failNext("write", "disk full");
        };
        const auto failure = expectFailure<StateError>(m_outbox->record(scope, events(3), always(), sendTo(proxy)));
        QCOMPARE(failure.message(), QStringLiteral("disk full"));
        const QStringList firstIds = proxy->ids();
        QCOMPARE(storedIds(*m_data), firstIds);

        runTask(m_outbox->record(scope, {}, always(), sendTo(proxy)));
        // The same three entries go out a second time under their first ids.
        QCOMPARE(sizesOf(proxy->batches), (QList<int> { 3, 3 }));
        QCOMPARE(proxy->ids().mid(3), firstIds);
    }

    void capacityCountsQueuedAndNewItems_data()
    {
        QTest::addColumn<int>("queued");
        QTest::addColumn<bool>("accepted");
        // 9998 queued plus 2 new makes 10000 and is allowed. 9999 plus 2 makes 10001 and is
        // rejected.
        QTest::newRow("9998 + 2") << 9998 << true;
        QTest::newRow("9999 + 2") << 9999 << false;
    }
    void capacityCountsQueuedAndNewItems()
    {
        QFETCH(int, queued);
        QFETCH(bool, accepted);
        auto offline = std::make_shared<FakeProxy>();
        // The proxy refuses the first batch, so all queued entries stay stored.
        offline->failAt = 1;
        QVERIFY_THROWS_EXCEPTION(
            SendFailed, runTask(m_outbox->record(scope, events(queued), always(), sendTo(offline))));
        const QString before = m_data->values.value(queueKey);

        auto proxy = std::make_shared<FakeProxy>();
        if (accepted) {
            runTask(m_outbox->record(scope, events(2, queued), always(), sendTo(proxy)));
            // 10000 entries at 100 per batch make 100 batches.
            QCOMPARE(proxy->batches.size(), 100);
            QCOMPARE(codesOf(proxy->batches), codeRange(queued + 2));
        } else {
            const auto failure
                = expectFailure<StateError>(m_outbox->record(scope, events(2, queued), always(), sendTo(proxy)));
            QCOMPARE(failure.message(), QStringLiteral("proxy journal outbox capacity reached"));
            QVERIFY(proxy->batches.isEmpty());
            // A rejected call leaves the stored queue text unchanged.
            QCOMPARE(m_data->values.value(queueKey), before);
        }
    }

    // The check turns false at its n-th question; two new entries, an empty queue before.
    void aStaleCallStopsQuietlyAtItsNextStep_data()
    {
        QTest::addColumn<int>("falseFrom");
        QTest::addColumn<QStringList>("dataCalls");
        QTest::addColumn<bool>("keyRead");
        QTest::addColumn<int>("batches");
        const QString read = "read " + queueKey;
        // Questions are asked in this order: before the key read, after it, before each of the two
        // seals, before the queue write, before re-reading the queue to open a batch, and before
        // sending. A stale call stops quietly, without throwing.
        QTest::newRow("before anything") << 1 << QStringList {} << false << 0;
        QTest::newRow("after the key") << 2 << QStringList {} << true << 0;
        QTest::newRow("before the first seal") << 3 << QStringList { read } << true << 0;
        QTest::newRow("before the second seal") << 4 << QStringList { read } << true << 0;
        QTest::newRow("before the queue is written") << 5 << QStringList { read } << true << 0;
        QTest::newRow("before a batch is opened") << 6 << QStringList { read, "write" } << true << 0;
        QTest::newRow("before a batch is sent") << 7 << QStringList { read, "write", read } << true << 0;
        QTest::newRow("never") << 0 << QStringList { read, "write", read, "write" } << true << 1;
    }
    void aStaleCallStopsQuietlyAtItsNextStep()
    {
        QFETCH(int, falseFrom);
        QFETCH(QStringList, dataCalls);
        QFETCH(bool, keyRead);
        QFETCH(int, batches);
        int asked = 0;
        // asked counts questions, and the check turns false once asked reaches falseFrom. With
        // falseFrom = 3, the first two answers are true and the third is false, so the queue has
        // been read but nothing is sealed. Zero never turns false.
        auto check = [&asked, falseFrom] { return falseFrom == 0 || ++asked < falseFrom; };
        auto proxy = std::make_shared<FakeProxy>();
        runTask(m_outbox->record(scope, events(2), check, sendTo(proxy)));

        QStringList kinds;
        for (const QString& call : m_data->calls)
            kinds.append(call.startsWith("write") ? QStringLiteral("write") : call);
        QCOMPARE(kinds, dataCalls);
        QCOMPARE(!m_secure->calls.isEmpty(), keyRead);
        QCOMPARE(proxy->batches.size(), batches);
        // Once the queue was written, both entries stay stored unless the batch was sent and
        // removed.
        if (dataCalls.contains("write"))
            QCOMPARE(storedIds(*m_data).size(), batches == 0 ? 2 : 0);
    }

    // Two instances of the application for one user and proxy: two outboxes over the same stores
    // and lock. Their reads, changes and writes of the queue interleave only under the lock, so
    // no event is lost and no batch goes out twice.
    void twoInstancesLoseNothingAndSendNothingTwice()
    {
        auto other = newOutbox();
        auto proxy = std::make_shared<FakeProxy>();
        // An empty flush first, so the key already exists before the contended calls start.
        runTask(m_outbox->record(scope, {}, always(), sendTo(proxy)));
        // Holds every data-store operation, so all three calls are pending before any of them
        // reads the queue.
        m_data->gate.close();
        auto mine = m_outbox->record(scope, events(3, 0), always(), sendTo(proxy));
        auto theirs = other->record(scope, events(2, 10), always(), sendTo(proxy));
        // store only adds to the queue and does not send.
        auto stored = other->store(scope, events(1, 20));
        QTest::qWait(100);
        m_data->gate.open();
        runTask(std::move(mine));
        runTask(std::move(theirs));
        runTask(std::move(stored));
        // A final flush sends whatever the concurrent calls left, such as the entry added by
        // store.
        runTask(m_outbox->record(scope, {}, always(), sendTo(proxy)));

        QStringList codes = codesOf(proxy->batches);
        codes.sort();
        // Sorted as strings, which puts "10" before "2".
        QCOMPARE(codes, (QStringList { "0", "1", "10", "11", "2", "20" }));
        QCOMPARE(storedIds(*m_data), QStringList());
    }

    // Storing queues without a current-check and sends nothing; the next flush sends it.
    void storedEntriesWaitForTheNextFlush()
    {
        auto proxy = std::make_shared<FakeProxy>();
        // Entries are sealed and queued, and the proxy is not contacted.
        runTask(m_outbox->store(scope, events(2)));
        QCOMPARE(storedIds(*m_data).size(), 2);
        QVERIFY(proxy->batches.isEmpty());
        runTask(m_outbox->record(scope, {}, always(), sendTo(proxy)));
        QCOMPARE(codesOf(proxy->batches), codeRange(2));
        QCOMPARE(storedIds(*m_data), QStringList());
    }

    void callsRunInOrderAndAFailureDoesNotBlockTheNext()
    {
        auto proxy = std::make_shared<FakeProxy>();
        proxy->failAt = 1;
        // With the gate closed, both calls are issued before either reaches the store.
        m_data->gate.close();
        auto first = m_outbox->record(scope, events(2), always(), sendTo(proxy));
        auto second = m_outbox->record(scope, events(1, 2), always(), sendTo(proxy));
        m_data->gate.open();
        QVERIFY_THROWS_EXCEPTION(SendFailed, runTask(std::move(first)));
        runTask(std::move(second));
        // The first call's two entries stayed queued after the refusal. The second call then sends
        // them together with its own, as one batch in order.
        QCOMPARE(sizesOf(proxy->batches), QList<int> { 3 });
        QCOMPARE(codesOf(proxy->batches), codeRange(3));
        QCOMPARE(m_data->values.value(queueKey), QStringLiteral("[]"));
    }

    void scopesKeepSeparateQueues()
    {
        auto proxy = std::make_shared<FakeProxy>();
        proxy->failAt = 1;
        QVERIFY_THROWS_EXCEPTION(SendFailed, runTask(m_outbox->record(scope, events(2), always(), sendTo(proxy))));
        // The scope "other" has its own queue, so the entries left under the default scope are not
        // sent with it.
        runTask(m_outbox->record("other", events(1, 5), always(), sendTo(proxy)));
        QCOMPARE(codesOf(proxy->batches), QStringList { "5" });
        QCOMPARE(storedIds(*m_data).size(), 2);
        QCOMPARE(m_data->values.value("proxy_pending_other"), QStringLiteral("[]"));
    }

    void anItemMovedToAnotherScopeDoesNotOpenAndStaysQueued()
    {
        auto proxy = std::make_shared<FakeProxy>();
        proxy->failAt = 1;
        QVERIFY_THROWS_EXCEPTION(SendFailed, runTask(m_outbox->record(scope, events(1), always(), sendTo(proxy))));
        const QString moved = m_data->values.value(queueKey);
        // Copies the default scope's sealed queue under another scope's key.
        m_data->values.insert("proxy_pending_other", moved);
        QVERIFY_THROWS_EXCEPTION(
            CryptoAuthenticationException, runTask(m_outbox->record("other", {}, always(), sendTo(proxy))));
        QCOMPARE(m_data->values.value("proxy_pending_other"), moved);
        QVERIFY(proxy->batches.isEmpty());
    }

    void anUnreadableQueueFailsWithoutBeingReplaced()
    {
        m_data->values.insert(queueKey, "{\"not\": \"a list\"}");
        auto proxy = std::make_shared<FakeProxy>();
        // Stored text that is not a JSON array fails with FormatError and is not overwritten.
        const auto failure = expectFailure<FormatError>(m_outbox->record(scope, events(1), always(), sendTo(proxy)));
        QCOMPARE(failure.message(), QStringLiteral("Invalid proxy journal queue"));
        QCOMPARE(m_data->values.value(queueKey), QStringLiteral("{\"not\": \"a list\"}"));
    }
};

// Runs the tests with a non-GUI application, which supplies the event loop the coroutines and
// qWait rely on.
QTEST_GUILESS_MAIN(ProxyJournalOutboxTest)
#include "tst_proxy_journal_outbox.moc"
