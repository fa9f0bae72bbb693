/*
 * Tests the registry, which builds each entry with its factory on first read and then hands back
 * the cached value. Factories read their dependencies through the registry and register dispose
 * callbacks, which run in reverse order of creation. Further tests cover overrides, cycles,
 * repeated disposal and retrying a failed creation. The last test checks that AppUnlocked signals
 * only when its value really changes. The namespace-scope factories log to the test's list through
 * a global pointer.
 */
#include "state/app_unlocked.h"
#include "state/registry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

struct Counter {
    int value = 0;
};

// Set in init before every test, because the factories are capture-less lambdas defined at
// namespace scope.
QStringList* journal = nullptr;

const RegistryEntry<Counter> baseEntry("base", [](Registry& registry) {
    journal->append("create base");
    registry.onDispose([] { journal->append("dispose base"); });
    return std::make_shared<Counter>();
});

// Reads base inside its own factory, so base is created first and, as the order test shows,
// disposed last.
const RegistryEntry<Counter> derivedEntry("derived", [](Registry& registry) {
    auto base = registry.read(baseEntry);
    journal->append("create derived");
    registry.onDispose([] { journal->append("dispose derived"); });
    return std::make_shared<Counter>(Counter { base->value + 1 });
});

// Reads itself while being built, which the registry reports as a cycle with RegistryError.
const RegistryEntry<Counter> selfEntry("self", [](Registry& registry) { return registry.read(selfEntry); });

int failuresLeft = 0;
// Registers its undo step before possibly throwing. With failuresLeft = 1, the first call sees 1 >
// 0 and throws, leaving 0. The second call sees 0 and returns 7.
const RegistryEntry<Counter> flakyEntry("flaky", [](Registry& registry) {
    registry.onDispose([] { journal->append("undo flaky"); });
    if (failuresLeft-- > 0)
        throw std::runtime_error("not yet");
    return std::make_shared<Counter>(Counter { 7 });
});

} // namespace

class RegistryTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_journal.clear();
        journal = &m_journal;
    }

    void createsOnFirstReadAndKeepsTheValue()
    {
        Registry registry;
        auto first = registry.read(derivedEntry);
        auto second = registry.read(derivedEntry);
        QCOMPARE(first.get(), second.get());
        QCOMPARE(first->value, 1);
        QCOMPARE(m_journal, QStringList({ "create base", "create derived" }));
    }

    void disposesInReverseOrderOfCreation()
    {
        {
            Registry registry;
            registry.read(derivedEntry);
        }
        QCOMPARE(m_journal, QStringList({ "create base", "create derived", "dispose derived", "dispose base" }));
    }

    void overridesReplaceTheDefaultUntilFirstRead()
    {
        Registry registry;
        registry.overrideWithValue(baseEntry, std::make_shared<Counter>(Counter { 41 }));
        // The override value 41 stands in for base, so derived yields 41 + 1 = 42 and the base
        // factory never runs.
        QCOMPARE(registry.read(derivedEntry)->value, 42);
        QVERIFY(!m_journal.contains("create base"));
        // Once the entry has been read, overriding it again is refused.
        QVERIFY_THROWS_EXCEPTION(
            RegistryError, registry.override(baseEntry, [](Registry&) { return std::make_shared<Counter>(); }));
    }

    void refusesCyclesAndReadsAfterDisposal()
    {
        Registry registry;
        QVERIFY_THROWS_EXCEPTION(RegistryError, registry.read(selfEntry));
        registry.read(baseEntry);
        registry.dispose();
        // A second dispose does nothing, so "dispose base" is logged once.
        registry.dispose();
        QCOMPARE(m_journal.count("dispose base"), 1);
        QVERIFY_THROWS_EXCEPTION(RegistryError, registry.read(baseEntry));
    }

    void aFailedCreationIsUndoneAndTriedAgain()
    {
        Registry registry;
        failuresLeft = 1;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, registry.read(flakyEntry));
        // Callbacks registered before the throw run at once, and nothing is cached, so the next
        // read runs the factory again.
        QCOMPARE(m_journal, QStringList({ "undo flaky" }));
        QCOMPARE(registry.read(flakyEntry)->value, 7);
    }

    void unlockedAnnouncesOnlyRealChanges()
    {
        AppUnlocked unlocked;
        QSignalSpy changes(&unlocked, &AppUnlocked::changed);
        QVERIFY(!unlocked.value());
        unlocked.set(true);
        unlocked.set(true);
        unlocked.set(false);
        // set(true), set(true), set(false) gives two changes, because the repeated true is not
        // announced.
        QCOMPARE(changes.count(), 2);
    }

private:
    QStringList m_journal;
};

QTEST_GUILESS_MAIN(RegistryTest)
#include "tst_registry.moc"
