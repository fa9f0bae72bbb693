/*
 * Tests a CachingKeyValueStore placed over a FakeKeyValueStore whose gate can hold inner calls
 * pending. This lets the tests start several operations on one key while the first is still in
 * flight. The fake's calls list records every operation that reaches the inner store, so comparing
 * that list proves which requests the cache answered itself. The tests check that overlapping
 * reads share one inner read, that failed reads, writes and removals leave the key uncached, and
 * that a successful write or removal updates the cached value. A last test drives OperationChain
 * directly and checks that queued operations run one at a time, in call order, even after one of
 * them throws.
 */
#include "async/operation_chain.h"
#include "storage/caching_key_value_store.h"
#include "storage/store_errors.h"
#include "support/fake_key_value_store.h"

#include "support/run_task.h"

#include <QTest>

using testsupport::FakeKeyValueStore;
using testsupport::runTask;

namespace {

// Runs the task to completion and returns the StoreError message. An empty string means the task
// finished without a StoreError; any other exception type passes through to the test.
template <typename T> QString failureOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const StoreError& error) {
        return error.message();
    }
    return {};
}

} // namespace

class CachingKeyValueStoreTest : public QObject {
    Q_OBJECT
private slots:
    void overlappingReadsShareOneInnerRead()
    {
        auto inner = std::make_shared<FakeKeyValueStore>();
        inner->values.insert("profiles", "[]");
        CachingKeyValueStore cache(inner);
        // With the gate closed before the reads, the inner read stays pending, so the second read
        // arrives while the first is in flight and has to join the cached entry.
        inner->gate.close();
        auto first = cache.read("profiles");
        auto second = cache.read("profiles");
        const auto entry = cache.cachedEntry("profiles");
        QVERIFY(entry);
        // The entry is present before the inner read completes, which is what lets the second read
        // find it and share its result.
        QVERIFY(!entry->result.isFinished());
        inner->gate.open();
        QCOMPARE(runTask(std::move(first)), std::optional<QString>("[]"));
        QCOMPARE(runTask(std::move(second)), std::optional<QString>("[]"));
        QCOMPARE(inner->calls, QStringList { "read profiles" });
        // A later hit is the very same result object and asks the inner store nothing.
        QCOMPARE(runTask(cache.read("profiles")), std::optional<QString>("[]"));
        QCOMPARE(cache.cachedEntry("profiles"), entry);
        QCOMPARE(inner->calls.size(), 1);
    }

    void failedReadIsNotCached()
    {
        auto inner = std::make_shared<FakeKeyValueStore>();
        inner->values.insert("k", "v");
        CachingKeyValueStore cache(inner);
        // The single queued failure hits the one shared inner read, so both waiting reads report
        // the same message.
        inner->failNext("read", "Unknown credential layout: x");
        inner->gate.close();
        auto first = cache.read("k");
        auto second = cache.read("k");
        inner->gate.open();
        QCOMPARE(failureOf(std::move(first)), QString("Unknown credential layout: x"));
        QCOMPARE(failureOf(std::move(second)), QString("Unknown credential layout: x"));
        // The failed entry was dropped, so the next read goes to the inner store again and
        // succeeds, which gives two recorded reads.
        QVERIFY(!cache.cachedEntry("k"));
        QCOMPARE(runTask(cache.read("k")), std::optional<QString>("v"));
        QCOMPARE(inner->calls, (QStringList { "read k", "read k" }));
    }

    void failedReadKeepsAnEntryAWriteReplacedMeanwhile()
    {
        auto inner = std::make_shared<FakeKeyValueStore>();
        CachingKeyValueStore cache(inner);
        inner->failNext("read", "broken");
        inner->gate.close();
        auto reading = cache.read("k");
        // The write starts while the failing read is still pending. The read's failure must not
        // evict the entry the write installed, so the later read returns "new" with no further
        // inner read.
        auto writing = cache.write("k", "new");
        inner->gate.open();
        QCOMPARE(failureOf(std::move(reading)), QString("broken"));
        runTask(std::move(writing));
        QCOMPARE(runTask(cache.read("k")), std::optional<QString>("new"));
        QCOMPARE(inner->calls, (QStringList { "read k", "write k=new" }));
    }

    void writesAndDeletesUpdateTheCache()
    {
        auto inner = std::make_shared<FakeKeyValueStore>();
        inner->values.insert("k", "old");
        CachingKeyValueStore cache(inner);
        QCOMPARE(runTask(cache.read("k")), std::optional<QString>("old"));
        runTask(cache.write("k", "new"));
        QCOMPARE(runTask(cache.read("k")), std::optional<QString>("new"));
        runTask(cache.remove("k"));
        QCOMPARE(runTask(cache.read("k")), std::nullopt);
        QCOMPARE(inner->calls, (QStringList { "read k", "write k=new", "remove k" }));
    }

    void failedWriteLeavesTheKeyUncached()
    {
        auto inner = std::make_shared<FakeKeyValueStore>();
        inner->values.insert("k", "held");
        CachingKeyValueStore cache(inner);
        QCOMPARE(runTask(cache.read("k")), std::optional<QString>("held"));
        // A failed write evicts the key instead of keeping the earlier cached value, so the next
        // read goes to the inner store and gets what it still holds.
        inner->failNext("write", "CredWrite(Tessevo/k)");
        QCOMPARE(failureOf(cache.write("k", "lost")), QString("CredWrite(Tessevo/k)"));
        QVERIFY(!cache.cachedEntry("k"));
        QCOMPARE(runTask(cache.read("k")), std::optional<QString>("held"));
        inner->failNext("remove", "CredDelete(Tessevo/k)");
        QCOMPARE(failureOf(cache.remove("k")), QString("CredDelete(Tessevo/k)"));
        QVERIFY(!cache.cachedEntry("k"));
    }

    void chainRunsOperationsInCallOrderPastFailures()
    {
        OperationChain chain;
        QStringList log;
        testsupport::Gate gate;
        gate.close();
        // Each operation waits for its turn from the chain, logs its start, waits on the shared
        // gate, logs its end and throws if fail is set. The inner coroutine lambda takes its state
        // as parameters because parameters are copied into the coroutine frame. The captures of a
        // temporary closure would not outlive the outer call.
        auto op = [&](QString name, bool fail) -> QCoro::Task<> {
            return [](OperationChain* chain, QStringList* log, testsupport::Gate* gate, QString name,
                       bool fail) -> QCoro::Task<> {
                auto turn = co_await chain->next();
                log->append(name + " start");
                co_await gate->passage();
                log->append(name + " end");
                if (fail)
                    throw StateError(name);
            }(&chain, &log, &gate, name, fail);
        };
        auto a = op("a", true);
        auto b = op("b", false);
        auto c = op("c", false);
        // Only "a start" appears: a waits on the closed gate, while b and c are still waiting for
        // their turn from the chain.
        QCOMPARE(log, QStringList { "a start" });
        gate.open();
        QCOMPARE(failureOf(std::move(a)), QString("a"));
        runTask(std::move(b));
        runTask(std::move(c));
        // Both b and c run after a threw, and none of them overlap: each start is followed by its
        // own end before the next start.
        QCOMPARE(log, (QStringList { "a start", "a end", "b start", "b end", "c start", "c end" }));
    }
};

QTEST_GUILESS_MAIN(CachingKeyValueStoreTest)
#include "tst_caching_key_value_store.moc"
