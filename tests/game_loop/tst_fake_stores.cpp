/*
 * Checks the in-memory stores used by the game loop: profiles with a selection, settings with
 * their starting values and normalising setters, review statistics, WiFi passwords, manual
 * networks and per-scope network sets, voucher history and a key-value map. Every store call
 * returns a task that runTask waits on, so each step finishes before the next one reads. Most
 * tests write through one call and then read back, which shows what the store keeps rather than
 * what it was given. Data-driven tests run one body over several change kinds or scopes.
 */
#include "game_loop/fake_stores.h"
#include "support/run_task.h"

#include <QTest>

using namespace game_loop;
using testsupport::runTask;

namespace {

// Builds a profile with only its id and name set, so comparisons depend on those two fields alone.
Profile profile(const char* id, const char* name)
{
    Profile p;
    p.id = QString::fromUtf8(id);
    p.name = QString::fromUtf8(name);
    return p;
}

// Flattens profiles to "id:name" strings in list order, so one QCOMPARE checks order, ids and
// names together.
QStringList idsAndNames(const QList<Profile>& profiles)
{
    QStringList out;
    for (const Profile& p : profiles)
        out.append(p.id + QLatin1Char(':') + p.name);
    return out;
}

VoucherPreset preset(const char* label, qint64 minutes)
{
    VoucherPreset p;
    p.label = QString::fromUtf8(label);
    p.minutes = minutes;
    return p;
}

// A local-time moment on the hour, on a given day of one fixed month; the tests only pass days 10
// and 11 to it.
QDateTime at(int day, int hour)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, 0), Qt::LocalTime);
}

} // namespace

class FakeStoresTest : public QObject {
    Q_OBJECT
private slots:
    void profileChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("selected");
        // The store always starts with p1 and p2, and p1 selected; the "selected" column is the
        // expected selection, with an empty string meaning none.
        QTest::newRow("upsert of a new id appends")
            << "upsert p3" << QStringList { "p1:One", "p2:Two", "p3:New" } << "p1";
        QTest::newRow("upsert of a known id replaces in place")
            << "upsert p1" << QStringList { "p1:New", "p2:Two" } << "p1";
        QTest::newRow("remove of an unknown id changes nothing")
            << "remove p9" << QStringList { "p1:One", "p2:Two" } << "p1";
        QTest::newRow("remove of the selected one clears the selection")
            << "remove p1" << QStringList { "p2:Two" } << "";
    }
    void profileChanges()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, expected);
        QFETCH(QString, selected);
        FakeProfileStore store({ profile("p1", "One"), profile("p2", "Two") }, QStringLiteral("p1"));
        // The id is the word after the verb, e.g. "p3" from "upsert p3".
        const QString id = change.section(QLatin1Char(' '), 1);
        if (change.startsWith(QLatin1String("upsert")))
            runTask(store.upsert(profile(id.toUtf8().constData(), "New")));
        else
            runTask(store.remove(id));
        // Twice: a read hands out a copy and keeps what it holds.
        for (int read = 0; read < 2; ++read) {
            QCOMPARE(idsAndNames(runTask(store.list())), expected);
            QCOMPARE(runTask(store.selectedId()).value_or(QString()), selected);
        }
        // Passing nullopt clears the selection, whatever the row left selected.
        runTask(store.setSelectedId(std::nullopt));
        QCOMPARE(runTask(store.selectedId()), std::nullopt);
    }

    void settingsStartAsTheScenarioNeeds()
    {
        // The argument sets whether onboarding counts as already seen; here it does not.
        FakeSettingsStore store(false);
        QCOMPARE(runTask(store.getOnboardingSeen()), false);
        QCOMPARE(runTask(store.getValidityPresets()), (QList<qint64> { 30, 60, 1440 }));
        QCOMPARE(runTask(store.getLanguage()), std::nullopt);
        QCOMPARE(runTask(store.getVoucherPresets()), std::nullopt);
        QCOMPARE(runTask(store.getLastCustomMinutes()), std::nullopt);
        QCOMPARE(runTask(store.getMenuBarMode()), false);
        QCOMPARE(runTask(store.getBiometricLock()), false);
        QCOMPARE(runTask(store.getReviewStats()), ReviewStats());
        runTask(store.setOnboardingSeen());
        QCOMPARE(runTask(store.getOnboardingSeen()), true);
        // A default-constructed store's task has already finished when it is returned, before any
        // event loop runs.
        QCOMPARE(FakeSettingsStore().getOnboardingSeen().isReady(), true);
    }

    void settingsNormaliseWhatTheyKeep()
    {
        FakeSettingsStore store;
        // Duplicates and the zero are dropped and the rest sorted: {60, 30, 60, 0} becomes {30,
        // 60}.
        runTask(store.setValidityPresets({ 60, 30, 60, 0 }));
        QCOMPARE(runTask(store.getValidityPresets()), (QList<qint64> { 30, 60 }));
        runTask(store.setVoucherPresets({ preset("Hour", 60) }));
        QCOMPARE(runTask(store.getVoucherPresets()).value().size(), 1);
        // A blank label and a zero duration are both dropped; with nothing left, the read gives
        // nullopt rather than an empty list.
        runTask(store.setVoucherPresets({ preset(" ", 60), preset("Never", 0) }));
        QCOMPARE(runTask(store.getVoucherPresets()), std::nullopt);
        runTask(store.setWifiVisible(false));
        // Hiding WiFi is not kept: the read stays true after setting false.
        QCOMPARE(runTask(store.getWifiVisible()), true);
    }

    void reviewStatsCountDaysOnce()
    {
        FakeSettingsStore store;
        // Two calls on the same day add up (3 + 2 = 5) but count one active day; the next day
        // raises it to 2 while firstUse stays on the first day.
        runTask(store.recordVouchersCreated(3, at(10, 9)));
        ReviewStats stats = runTask(store.recordVouchersCreated(2, at(10, 17)));
        QCOMPARE(stats.vouchersCreated, 5);
        QCOMPARE(stats.activeDays, 1);
        QCOMPARE(stats.firstUse, dayOf(at(10, 9)));
        stats = runTask(store.recordVouchersCreated(1, at(11, 8)));
        QCOMPARE(stats.activeDays, 2);
        QCOMPARE(stats.firstUse, dayOf(at(10, 9)));
        QCOMPARE(stats.lastActiveDay, dayOf(at(11, 8)));
        // Recording a review prompt keeps the counts: 3 + 2 + 1 = 6 vouchers.
        runTask(store.setReviewPrompted(at(11, 9), QStringLiteral("2.4.0")));
        const ReviewStats kept = runTask(store.getReviewStats());
        QCOMPARE(kept.promptedVersion, QStringLiteral("2.4.0"));
        QCOMPARE(kept.promptedAt, at(11, 9));
        QCOMPARE(kept.vouchersCreated, 6);
    }

    void overridesAreSharedByEveryScope_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::newRow("a controller") << "id1";
        QTest::newRow("every controller") << "*";
        QTest::newRow("none active") << "";
    }
    // Overrides ignore the scope, so writes under "other" show up for "id1", "*" and the empty
    // scope alike.
    void overridesAreSharedByEveryScope()
    {
        QFETCH(QString, scope);
        FakeWifiPasswordStore store;
        const WifiPasswords sample { { QStringLiteral("Guest WiFi"), QStringLiteral("copper8ladder8") } };
        QCOMPARE(runTask(store.overrides(scope)), sample);
        runTask(store.setOverride(QStringLiteral("other"), QStringLiteral("Staff"), QStringLiteral("s3cret")));
        // An empty password removes the sample's entry, leaving only the Staff one added just
        // before.
        runTask(store.setOverride(QStringLiteral("other"), QStringLiteral("Guest WiFi"), QString()));
        QCOMPARE(
            runTask(store.overrides(scope)), (WifiPasswords { { QStringLiteral("Staff"), QStringLiteral("s3cret") } }));
        // Removing under this row's scope empties what "other" sees, because all scopes share one
        // set.
        runTask(store.setOverride(scope, QStringLiteral("Staff"), std::nullopt));
        QCOMPARE(runTask(store.overrides(QStringLiteral("other"))), WifiPasswords());
    }

    void manualNetworksRepeatAndGoTogether()
    {
        FakeWifiPasswordStore store;
        runTask(store.addManual(QStringLiteral("id1"), QStringLiteral("Lobby"), QStringLiteral("one")));
        runTask(store.addManual(QStringLiteral("id2"), QStringLiteral("Lobby"), QStringLiteral("two")));
        // Entries are kept per scope and per exact name, so the same name twice and a case variant
        // make three entries.
        runTask(store.addManual(QStringLiteral("id1"), QStringLiteral("lobby"), QStringLiteral("three")));
        const QList<WifiNetwork> manual = runTask(store.manualNetworks(QStringLiteral("*")));
        QCOMPARE(manual.size(), 3);
        // Under "*" the first entry is the first one added, and its id is the name as given.
        QCOMPARE(manual.first().id, QStringLiteral("Lobby"));
        QCOMPARE(manual.first().password, QStringLiteral("one"));
        QVERIFY(manual.first().manual);
        QVERIFY(!manual.first().guest);
        QVERIFY(!manual.first().open);
        // Removing "Lobby" under a scope that holds none still takes id1's "Lobby"; only "lobby",
        // which differs in case, is left there.
        runTask(store.removeManual(QStringLiteral("id9"), QStringLiteral("Lobby")));
        const QList<WifiNetwork> left = runTask(store.manualNetworks(QStringLiteral("id1")));
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first().name, QStringLiteral("lobby"));
    }

    void hiddenAndOpenSetsArePerScope_data()
    {
        QTest::addColumn<bool>("hiddenSets");
        QTest::newRow("hidden") << true;
        QTest::newRow("open") << false;
    }
    void hiddenAndOpenSetsArePerScope()
    {
        QFETCH(bool, hiddenSets);
        FakeWifiPasswordStore store;
        // Both helpers switch on the row, so one body checks the hidden sets and the open sets.
        const auto set = [&](const char* scope, const char* ssid, bool on) {
            const QString s = QString::fromUtf8(scope), n = QString::fromUtf8(ssid);
            runTask(hiddenSets ? store.setNetworkHidden(s, n, on) : store.setNetworkOpen(s, n, on));
        };
        const auto get = [&](const char* scope) {
            const QString s = QString::fromUtf8(scope);
            return runTask(hiddenSets ? store.hiddenNetworks(s) : store.openNetworks(s));
        };
        QCOMPARE(get("A"), QSet<QString>());
        set("A", "Staff", true);
        set("A", "Guest", true);
        QCOMPARE(get("A"), (QSet<QString> { "Staff", "Guest" }));
        QCOMPARE(get("B"), QSet<QString>());
        set("B", "Staff", false);
        set("A", "Staff", false);
        QCOMPARE(get("A"), QSet<QString> { "Guest" });
        QCOMPARE(get("B"), QSet<QString>());
        // The other kind of set is untouched.
        QCOMPARE(
            runTask(hiddenSets ? store.openNetworks(QStringLiteral("A")) : store.hiddenNetworks(QStringLiteral("A"))),
            QSet<QString>());
    }

    void historyAndValuesStayInMemory()
    {
        MemoryVoucherHistoryStore history;
        // The history starts disabled with no location; setEnabled and clear both report success
        // with true.
        QCOMPARE(runTask(history.isEnabled()), false);
        QCOMPARE(runTask(history.location()), std::nullopt);
        QVERIFY(runTask(history.setEnabled(true)));
        QCOMPARE(runTask(history.isEnabled()), true);
        runTask(history.append({ VoucherHistoryEntry {} }));
        QCOMPARE(runTask(history.load()).size(), 1);
        QVERIFY(runTask(history.clear()));
        QCOMPARE(runTask(history.load()).size(), 0);

        MemoryKeyValueStore values;
        QCOMPARE(runTask(values.read(QStringLiteral("k"))), std::nullopt);
        runTask(values.write(QStringLiteral("k"), QStringLiteral("v")));
        QCOMPARE(runTask(values.read(QStringLiteral("k"))), QStringLiteral("v"));
        runTask(values.remove(QStringLiteral("k")));
        // Removing a key that was never written is accepted without an error.
        runTask(values.remove(QStringLiteral("absent")));
        QCOMPARE(runTask(values.read(QStringLiteral("k"))), std::nullopt);
    }
};

// A GUI-less Qt test main runs the slots in the order they are declared.
QTEST_GUILESS_MAIN(FakeStoresTest)
#include "tst_fake_stores.moc"
