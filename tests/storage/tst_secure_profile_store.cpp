/*
 * Tests SecureProfileStore over a FakeKeyValueStore. Profiles are kept as a JSON list under
 * "profiles", and the selected id is kept under "selected_profile_id". A legacy
 * "controller_profiles" list is migrated when "profiles" is missing or empty text. The tests cover
 * how list reads each stored form, how the migration works, and errors for malformed JSON. They
 * also cover how upsert and remove treat duplicate ids, what happens to the selection, and that
 * overlapping or failing changes are applied in call order without losing each other's results.
 */
#include "storage/secure_profile_store.h"
#include "storage/store_errors.h"
#include "support/fake_key_value_store.h"
#include "support/run_task.h"

#include <QTest>

using testsupport::FakeKeyValueStore;
using testsupport::runTask;

namespace {

struct Fixture {
    std::shared_ptr<FakeKeyValueStore> kv = std::make_shared<FakeKeyValueStore>();
    SecureProfileStore store { kv };

    // Counts recorded writes to key by the "write key=" prefix the fake logs.
    int writesOf(const QString& key) const
    {
        return int(std::count_if(kv->calls.begin(), kv->calls.end(),
            [&](const QString& call) { return call.startsWith("write " + key + "="); }));
    }
};

Profile profile(const QString& id, const QString& name)
{
    Profile p;
    p.id = id;
    p.name = name;
    return p;
}

QStringList namesOf(const QList<Profile>& profiles)
{
    QStringList names;
    for (const Profile& p : profiles)
        names.append(p.id + ":" + p.name);
    return names;
}

} // namespace

class SecureProfileStoreTest : public QObject {
    Q_OBJECT
private slots:
    // The legacy key is read only when "profiles" is missing or is empty text. A stored "[]"
    // counts as an empty list even when legacy data exists. A value that is not a list reads as no
    // profiles, and list elements that are not objects are skipped.
    void listReadsTheStoredForms_data()
    {
        QTest::addColumn<std::optional<QString>>("profiles");
        QTest::addColumn<std::optional<QString>>("legacy");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("legacyRead");
        const auto none = std::optional<QString>();
        const QString legacy = R"([{"id":"c1","name":"Office","host":"10.0.0.1","apiKey":"k"}])";
        QTest::newRow("nothing stored") << none << none << QStringList {} << true;
        QTest::newRow("empty list") << std::optional<QString>("[]") << std::optional(legacy) << QStringList {} << false;
        QTest::newRow("not a list") << std::optional<QString>(R"({"id":"p1"})") << none << QStringList {} << false;
        QTest::newRow("non-objects skipped")
            << std::optional<QString>(R"([1,{"id":"p1","name":"A"},"x",{"id":"p2","name":"B"}])") << none
            << QStringList { "p1:A", "p2:B" } << false;
        QTest::newRow("empty text migrates")
            << std::optional<QString>("") << std::optional(legacy) << QStringList { "c1:Office" } << true;
        QTest::newRow("legacy not a list") << none << std::optional<QString>("{}") << QStringList {} << true;
        QTest::newRow("legacy empty") << none << std::optional<QString>("") << QStringList {} << true;
    }
    void listReadsTheStoredForms()
    {
        QFETCH(std::optional<QString>, profiles);
        QFETCH(std::optional<QString>, legacy);
        QFETCH(QStringList, expected);
        QFETCH(bool, legacyRead);
        Fixture f;
        if (profiles)
            f.kv->values.insert("profiles", *profiles);
        if (legacy)
            f.kv->values.insert("controller_profiles", *legacy);
        QCOMPARE(namesOf(runTask(f.store.list())), expected);
        QCOMPARE(f.kv->calls.contains("read controller_profiles"), legacyRead);
        // A migration writes "profiles" once, and only when it produced at least one profile. The
        // legacy value is never changed or removed.
        QCOMPARE(f.writesOf("profiles"), expected.isEmpty() ? 0 : int(legacyRead));
        QCOMPARE(f.kv->values.value("controller_profiles"), legacy.value_or(QString()));
    }

    // The first legacy entry has an empty id and is dropped. The second becomes one profile with
    // the same id and name, one controller with its apiKey, itself as the active controller, and
    // its lastUsedAt.
    void legacyControllersBecomeOneProfileEach()
    {
        Fixture f;
        f.kv->values.insert("controller_profiles",
            R"([{"id":"","name":"Nameless","host":"h0","apiKey":"k0"},)"
            R"({"id":"c2","name":"Lobby","host":"10.0.0.2","apiKey":"k2","lastUsedAt":"2025-02-03T04:05:06.000"}])");
        const QList<Profile> profiles = runTask(f.store.list());
        QCOMPARE(profiles.size(), 1);
        const Profile& p = profiles.first();
        QCOMPARE(p.id, QString("c2"));
        QCOMPARE(p.name, QString("Lobby"));
        QCOMPARE(p.activeControllerId, std::optional<QString>("c2"));
        QVERIFY(!p.cloud);
        QVERIFY(!p.proxySync);
        QCOMPARE(p.controllers.size(), 1);
        QCOMPARE(p.controllers.first().apiKey, QString("k2"));
        QCOMPARE(p.lastUsedAt, p.controllers.first().lastUsedAt);
        QVERIFY(p.lastUsedAt);
        QCOMPARE(f.writesOf("profiles"), 1);
        QVERIFY(f.kv->values.contains("controller_profiles"));

        // Once written, the stored list is used and the legacy key is not read again.
        f.kv->calls.clear();
        QCOMPARE(runTask(f.store.list()), profiles);
        QCOMPARE(f.kv->calls, QStringList { "read profiles" });
    }

    // The error names the key but leaves out its contents, and the malformed text is not
    // overwritten. Malformed legacy text also fails with FormatError.
    void malformedJsonFailsWithoutQuotingIt()
    {
        Fixture f;
        const QString broken = "[{\"apiKey\":\"secret-key";
        f.kv->values.insert("profiles", broken);
        try {
            runTask(f.store.upsert(profile("p1", "A")));
            QFAIL("upsert succeeded over malformed JSON");
        } catch (const FormatError& error) {
            QVERIFY(error.message().contains("\"profiles\""));
            QVERIFY(!error.message().contains("secret"));
        }
        QCOMPARE(f.kv->values.value("profiles"), broken);

        Fixture legacy;
        legacy.kv->values.insert("controller_profiles", "[");
        QVERIFY_THROWS_EXCEPTION(FormatError, runTask(legacy.store.list()));
    }

    // upsert replaces only the first profile with a matching id, so "p1:A2" stays, and appends
    // when no id matches. remove drops every profile with that id, leaving p2 and p3.
    void upsertReplacesTheFirstSameIdAndRemoveTakesAll()
    {
        Fixture f;
        f.kv->values.insert("profiles",
            R"([{"id":"p1","name":"A","controllers":[]},{"id":"p2","name":"B","controllers":[]},)"
            R"({"id":"p1","name":"A2","controllers":[]}])");
        runTask(f.store.upsert(profile("p1", "New")));
        QCOMPARE(namesOf(runTask(f.store.list())), (QStringList { "p1:New", "p2:B", "p1:A2" }));
        runTask(f.store.upsert(profile("p3", "C")));
        QCOMPARE(namesOf(runTask(f.store.list())), (QStringList { "p1:New", "p2:B", "p1:A2", "p3:C" }));
        runTask(f.store.remove("p1"));
        QCOMPARE(namesOf(runTask(f.store.list())), (QStringList { "p2:B", "p3:C" }));
        // The written text is the profiles' own JSON form, in order.
        QCOMPARE(f.kv->values.value("profiles"),
            json::dump(Json::array({ profile("p2", "B").toJson(), profile("p3", "C").toJson() })));
    }

    // A stored value that is not a list is replaced by a new list holding only the upserted
    // profile.
    void upsertOverANonListStartsAFreshList()
    {
        Fixture f;
        f.kv->values.insert("profiles", R"({"unexpected":true})");
        runTask(f.store.upsert(profile("p1", "A")));
        QCOMPARE(namesOf(runTask(f.store.list())), QStringList { "p1:A" });
    }

    // Removing p2 leaves the selection p1. Removing p1 removes the selection key as the last call,
    // so the selection reads back empty.
    void removeClearsOnlyTheSelectionItNamed()
    {
        Fixture f;
        runTask(f.store.upsert(profile("p1", "A")));
        runTask(f.store.upsert(profile("p2", "B")));
        runTask(f.store.setSelectedId(QString("p1")));
        runTask(f.store.remove("p2"));
        QCOMPARE(runTask(f.store.selectedId()), std::optional<QString>("p1"));
        // Nothing to remove still rewrites the list.
        f.kv->calls.clear();
        runTask(f.store.remove("nobody"));
        QCOMPARE(f.writesOf("profiles"), 1);
        runTask(f.store.remove("p1"));
        QCOMPARE(f.kv->calls.last(), QString("remove selected_profile_id"));
        QCOMPARE(runTask(f.store.selectedId()), std::nullopt);
    }

    void selectionIsKeptAsStored()
    {
        Fixture f;
        // The selection is stored as given, even for an id no profile has; setting nullopt removes
        // the key.
        runTask(f.store.setSelectedId(QString("ghost")));
        QCOMPARE(runTask(f.store.selectedId()), std::optional<QString>("ghost"));
        runTask(f.store.setSelectedId(std::nullopt));
        QVERIFY(!f.kv->values.contains("selected_profile_id"));
    }

    // The list is rewritten before the selection is removed. When that removal fails, p1 is
    // already gone from the list but the selection still names it.
    void removeThatFailsAfterWritingKeepsTheSelection()
    {
        Fixture f;
        runTask(f.store.upsert(profile("p1", "A")));
        runTask(f.store.setSelectedId(QString("p1")));
        f.kv->failNext("remove", "CredDelete(Tessevo/selected_profile_id)");
        QVERIFY_THROWS_EXCEPTION(StateError, runTask(f.store.remove("p1")));
        QCOMPARE(namesOf(runTask(f.store.list())), QStringList {});
        QCOMPARE(runTask(f.store.selectedId()), std::optional<QString>("p1"));
    }

    // Each step releases one waiting call. Applied in call order, the changes add p1, add p2,
    // remove p1 and add p3, which leaves p2 then p3.
    void overlappingChangesLoseNothing()
    {
        Fixture f;
        f.kv->gate.close();
        auto first = f.store.upsert(profile("p1", "A"));
        auto second = f.store.upsert(profile("p2", "B"));
        auto removal = f.store.remove("p1");
        auto third = f.store.upsert(profile("p3", "C"));
        // Each waiting call passes one step at a time, so unordered operations would read the same list.
        for (int i = 0; i < 40; ++i) {
            f.kv->gate.step();
            QTest::qWait(1);
        }
        f.kv->gate.open();
        runTask(std::move(first));
        runTask(std::move(second));
        runTask(std::move(removal));
        runTask(std::move(third));
        QCOMPARE(namesOf(runTask(f.store.list())), (QStringList { "p2:B", "p3:C" }));
    }

    // The failing upsert's write never stores p1, and the next upsert still runs against the
    // unchanged list, so only p2 remains.
    void aFailedChangeDoesNotStopTheNext()
    {
        Fixture f;
        f.kv->gate.close();
        f.kv->failNext("write", "CredWrite(Tessevo/profiles)");
        auto failing = f.store.upsert(profile("p1", "A"));
        auto next = f.store.upsert(profile("p2", "B"));
        f.kv->gate.open();
        QVERIFY_THROWS_EXCEPTION(StateError, runTask(std::move(failing)));
        runTask(std::move(next));
        QCOMPARE(namesOf(runTask(f.store.list())), QStringList { "p2:B" });
    }
};

QTEST_GUILESS_MAIN(SecureProfileStoreTest)
#include "tst_secure_profile_store.moc"
