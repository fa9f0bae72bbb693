// The journal's pure parts: event ids and envelopes against vectors computed outside this code
// base, the index, and the two functions that clean and group a journal for display.

#include "cloud/cloud_crypto.h"
#include "cloud/cloud_journal.h"
#include "support/same_json.h"

#include <QRegularExpression>
#include <QTest>

using testsupport::sameJson;

namespace {

// Profile key and id of the binding that the outside vectors were computed with.
const QString vectorKey = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8");
const QString vectorId = QStringLiteral("0b7c6f52-2f3e-4c1a-9d4e-5a6b7c8d9e0f");

// A binding with only id and key set; journalKey derives the journal's key from it.
CloudProfileBinding vectorBinding()
{
    CloudProfileBinding binding;
    binding.id = vectorId;
    binding.key = vectorKey;
    return binding;
}

Json parsed(const QByteArray& text)
{
    return Json::parse(text.cbegin(), text.cend());
}

// Splits JSON array text into a list of entries, the input form dedupeJournal and
// summarizeVoucherJournal take.
QList<Json> listOf(const QByteArray& text)
{
    QList<Json> result;
    for (const Json& item : parsed(text))
        result.append(item);
    return result;
}

// Packs a list back into a Json array, keeping its order, so results can be compared with
// sameJson.
Json arrayOf(const QList<Json>& items)
{
    Json result = Json::array();
    for (const Json& item : items)
        result.push_back(item);
    return result;
}

// Flattens each summary into {latest, events} so a whole result can be compared with the expected
// JSON text.
Json summariesOf(const QList<VoucherJournalSummary>& summaries)
{
    Json result = Json::array();
    for (const VoucherJournalSummary& summary : summaries)
        result.push_back(Json { { "latest", summary.latest }, { "events", arrayOf(summary.events) } });
    return result;
}

} // namespace

class CloudJournalTest : public QObject {
    Q_OBJECT

private slots:
    // The journal key derived from the binding must match the vector, and each event id comes from
    // the key and the entry alone, so the same entry always gets the same id.
    void eventIdsAndEnvelopesMatchTheVectors()
    {
        const QString key = journalKey(vectorBinding());
        QCOMPARE(key, QStringLiteral("LFlCERXbKx6qk7FvUYxRCLGFpA6VCn7JWk-0MAHlMU8"));
        const QString created = QStringLiteral("0c1432c5-5158-89cd-9586-812fb61f9308");
        QCOMPARE(journalEventId(key, Json { { "action", "created" }, { "id", "v-1" } }), created);
        QCOMPARE(journalEventId(key, Json { { "action", "observed" }, { "id", "v-1" }, { "code", "x" } }),
            QStringLiteral("d66979ae-4504-8886-a66f-53071d2d38d0"));
        // Without an id the code is the voucher key, so the same text gives the same id.
        QCOMPARE(journalEventId(key, Json { { "action", "created" }, { "id", "" }, { "code", "v-1" } }), created);

        // The context joins the profile id and the event id under a "journal-event/" prefix, so an
        // envelope opens only for its own profile and event.
        QCOMPARE(journalEventContext(vectorId, created),
            QStringLiteral("journal-event/0b7c6f52-2f3e-4c1a-9d4e-5a6b7c8d9e0f/0c1432c5-5158-89cd-9586-812fb61f9308"));
        const Json envelope { { "version", 1 }, { "algorithm", "xchacha20poly1305" },
            { "nonce", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYX" },
            { "ciphertext", "m6Xef681l-lsC06ETn7_Gt2mDdlLpHr8KvsBPV_1V5PXTRCg_Gfk2MS6Aot0d1Q" } };
        // Opening the outside envelope under the derived key and this context gives back the
        // created entry, so key, context and envelope form all agree with the vectors.
        QVERIFY(sameJson(CloudCrypto::open(envelope, key, journalEventContext(vectorId, created)),
            Json { { "action", "created" }, { "id", "v-1" } }));
    }

    // An entry without a voucher key or a text action cannot be named from its content, so it gets
    // a random id instead.
    void entriesWithoutVoucherOrTextActionGetRandomIds_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::newRow("neither id nor code") << QByteArray(R"({"action":"created","name":"x"})");
        QTest::newRow("empty id and code") << QByteArray(R"({"action":"created","id":"","code":""})");
        QTest::newRow("action not a text") << QByteArray(R"({"action":1,"id":"v-1"})");
        QTest::newRow("no action") << QByteArray(R"({"id":"v-1"})");
    }
    void entriesWithoutVoucherOrTextActionGetRandomIds()
    {
        QFETCH(QByteArray, entry);
        const QString key = journalKey(vectorBinding());
        const QString first = journalEventId(key, parsed(entry));
        // The pattern accepts only version-4 UUIDs (third group starting with 4, fourth with 8 to
        // b), which the derived ids above are not.
        QVERIFY(
            QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                .match(first)
                .hasMatch());
        // A second call on the same entry gives another id, so the id is random on each call.
        QVERIFY(first != journalEventId(key, parsed(entry)));
    }

    // The index notes e-1, a creation of v-1 with code C-1, and e-2, which has no voucher; covers
    // holds for a noted action on v-1 or an observation of v-1.
    void theIndexCoversWhatTheJournalHolds_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("covered");
        QTest::newRow("the noted action") << QByteArray(R"({"action":"created","id":"v-1"})") << true;
        QTest::newRow("an observation of the voucher") << QByteArray(R"({"action":"observed","id":"v-1"})") << true;
        QTest::newRow("another action") << QByteArray(R"({"action":"revoked","id":"v-1"})") << false;
        QTest::newRow("another voucher") << QByteArray(R"({"action":"observed","id":"v-2"})") << false;
        QTest::newRow("the code of a noted id is another key")
            << QByteArray(R"({"action":"observed","code":"C-1"})") << false;
        QTest::newRow("no voucher key") << QByteArray(R"({"action":"created"})") << false;
        QTest::newRow("action not a text") << QByteArray(R"({"action":3,"id":"v-1"})") << false;
    }
    void theIndexCoversWhatTheJournalHolds()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, covered);
        JournalIndex index;
        // The code C-1 is noted alongside id v-1, yet an entry that names only C-1 is not covered,
        // because actions are keyed by the id.
        index.note(QStringLiteral("e-1"), Json { { "action", "created" }, { "id", "v-1" }, { "code", "C-1" } });
        // e-2 has no voucher key, so its id goes into ids but nothing goes into actions.
        index.note(QStringLiteral("e-2"), Json { { "action", "created" } });
        QCOMPARE(index.ids, QSet<QString>({ "e-1", "e-2" }));
        QCOMPARE(index.actions.keys(), QList<QString>({ "v-1" }));
        QCOMPARE(index.covers(parsed(entry)), covered);
    }

    // dedupeJournal keeps the first entry for each text action and voucher key; an observation is
    // dropped when the voucher has another action, and entries without a text action or a voucher
    // key are all kept.
    void dedupeKeepsOneEntryPerActionAndVoucher_data()
    {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QByteArray>("expected");
        // The observation comes first, yet it is dropped because A also has a creation; of the two
        // creations the one at "1" comes first and stays.
        QTest::newRow("observation, two creations and a revocation")
            << QByteArray(R"([{"action":"observed","id":"A"},{"action":"created","id":"A","at":"1"},)"
                          R"({"action":"created","id":"A","at":"2"},{"action":"revoked","id":"A"}])")
            << QByteArray(R"([{"action":"created","id":"A","at":"1"},{"action":"revoked","id":"A"}])");
        QTest::newRow("entries without text action or voucher are all kept")
            << QByteArray(R"([{"id":"A"},{"id":"A"},{"action":2,"id":"A"},{"action":"created"},{"action":"created"},)"
                          R"({"action":"created","id":"","code":""}])")
            << QByteArray(R"([{"id":"A"},{"id":"A"},{"action":2,"id":"A"},{"action":"created"},{"action":"created"},)"
                          R"({"action":"created","id":"","code":""}])");
        QTest::newRow("an observation alone is kept once")
            << QByteArray(R"([{"action":"observed","id":"A","at":"1"},{"action":"observed","id":"A","at":"2"}])")
            << QByteArray(R"([{"action":"observed","id":"A","at":"1"}])");
        QTest::newRow("observations of other vouchers stay")
            << QByteArray(R"([{"action":"observed","id":"B"},{"action":"created","id":"A"},)"
                          R"({"action":"observed","id":"A"}])")
            << QByteArray(R"([{"action":"observed","id":"B"},{"action":"created","id":"A"}])");
        // An empty id counts as missing, so both entries are keyed by code C and only the first
        // stays.
        QTest::newRow("the code stands in for a missing id")
            << QByteArray(R"([{"action":"created","code":"C","at":"1"},{"action":"created","id":"","code":"C"}])")
            << QByteArray(R"([{"action":"created","code":"C","at":"1"}])");
    }
    void dedupeKeepsOneEntryPerActionAndVoucher()
    {
        QFETCH(QByteArray, entries);
        QFETCH(QByteArray, expected);
        QVERIFY(sameJson(arrayOf(dedupeJournal(listOf(entries))), parsed(expected)));
    }

    // summarizeVoucherJournal groups entries by voucher, keeping one event per kind, and sets
    // latest to the group's newest kept event.
    void summariesGroupTheJournalByVoucher_data()
    {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QByteArray>("expected");
        // Creation with both id and code; a later entry known only by code C joins its group when
        // C maps to exactly one id and the sites agree or one is missing.
        const QByteArray created
            = R"({"action":"created","id":"v1","code":"C","site":"S","at":"2026-03-01T10:00:00Z"})";
        const QByteArray revokedByCode = R"({"action":"revoked","code":"C","site":"S","at":"2026-03-01T11:00:00Z"})";
        QTest::newRow("a revocation known by its code joins the creation")
            << "[" + created + "," + revokedByCode + "]"
            << R"([{"latest":)" + revokedByCode + R"(,"events":[)" + created + "," + revokedByCode + "]}]";
        QTest::newRow("a missing site agrees") << "[" + created + R"(,{"action":"revoked","code":"C"}])"
                                               << R"([{"latest":{"action":"revoked","code":"C"},"events":[)" + created
                + R"(,{"action":"revoked","code":"C"}]}])";
        QTest::newRow("a disagreeing site borrows nothing")
            << "[" + created + R"(,{"action":"revoked","code":"C","site":"T"}])"
            << R"([{"latest":)" + created + R"(,"events":[)" + created
                + R"(]},{"latest":{"action":"revoked","code":"C","site":"T"},"events":[{"action":"revoked","code":"C","site":"T"}]}])";
        // Code C belongs to two ids, so the revocation cannot pick one and forms its own group.
        QTest::newRow("two distinct ids for the code: no borrowing")
            << QByteArray(R"([{"action":"created","id":"v1","code":"C"},{"action":"created","id":"v2","code":"C"},)"
                          R"({"action":"revoked","code":"C"}])")
            << QByteArray(
                   R"([{"latest":{"action":"created","id":"v1","code":"C"},"events":[{"action":"created","id":"v1","code":"C"}]},)"
                   R"({"latest":{"action":"created","id":"v2","code":"C"},"events":[{"action":"created","id":"v2","code":"C"}]},)"
                   R"({"latest":{"action":"revoked","code":"C"},"events":[{"action":"revoked","code":"C"}]}])");
        // Two entries give the same id under C, so the code still maps to one voucher; the
        // observation is dropped from the events, as the creation is kept.
        QTest::newRow("the same id twice under the code still borrows")
            << QByteArray(R"([{"action":"created","id":"v1","code":"C"},{"action":"observed","id":"v1","code":"C"},)"
                          R"({"action":"revoked","code":"C"}])")
            << QByteArray(
                   R"([{"latest":{"action":"revoked","code":"C"},"events":[{"action":"created","id":"v1","code":"C"},)"
                   R"({"action":"revoked","code":"C"}]}])");
        // An unknown action such as "renamed" forms a group of its own each time, even for v1, and
        // so does an observation with no voucher.
        QTest::newRow("an unknown action and an entry without voucher stand alone")
            << QByteArray(
                   R"([{"action":"renamed","id":"v1"},{"action":"created","id":"v1"},{"action":"renamed","id":"v1"},)"
                   R"({"action":"observed"}])")
            << QByteArray(R"([{"latest":{"action":"renamed","id":"v1"},"events":[{"action":"renamed","id":"v1"}]},)"
                          R"({"latest":{"action":"created","id":"v1"},"events":[{"action":"created","id":"v1"}]},)"
                          R"({"latest":{"action":"renamed","id":"v1"},"events":[{"action":"renamed","id":"v1"}]},)"
                          R"({"latest":{"action":"observed"},"events":[{"action":"observed"}]}])");
        // Groups are ordered by their last touch: the observation of v1 moves its group after v2,
        // though the observation itself is not kept beside the creation.
        QTest::newRow("a touched group moves to the end")
            << QByteArray(
                   R"([{"action":"created","id":"v1"},{"action":"created","id":"v2"},{"action":"observed","id":"v1"}])")
            << QByteArray(R"([{"latest":{"action":"created","id":"v2"},"events":[{"action":"created","id":"v2"}]},)"
                          R"({"latest":{"action":"created","id":"v1"},"events":[{"action":"created","id":"v1"}]}])");
        // Of several creations the earliest time is kept, of several revocations the latest, and
        // latest is the revocation.
        QTest::newRow("the earliest creation and the latest revocation")
            << QByteArray(R"([{"action":"created","id":"v","at":"2026-03-01T10:00:00Z"},)"
                          R"({"action":"created","id":"v","at":"2026-03-01T09:00:00Z"},)"
                          R"({"action":"created","id":"v","at":"2026-03-01T09:30:00Z"},)"
                          R"({"action":"revoked","id":"v","at":"2026-03-01T11:00:00Z"},)"
                          R"({"action":"revoked","id":"v","at":"2026-03-01T10:30:00Z"}])")
            << QByteArray(R"([{"latest":{"action":"revoked","id":"v","at":"2026-03-01T11:00:00Z"},"events":[)"
                          R"({"action":"created","id":"v","at":"2026-03-01T09:00:00Z"},)"
                          R"({"action":"revoked","id":"v","at":"2026-03-01T11:00:00Z"}]}])");
        // A held time that cannot be read ("soon") gives way to a readable one, but a new entry
        // whose time is a number does not replace a readable one.
        QTest::newRow("an unreadable held time gives way, an unreadable new one does not")
            << QByteArray(
                   R"([{"action":"created","id":"v","at":"soon"},{"action":"created","id":"v","at":"2026-03-01T10:00:00Z"},)"
                   R"({"action":"created","id":"v","at":7}])")
            << QByteArray(R"([{"latest":{"action":"created","id":"v","at":"2026-03-01T10:00:00Z"},"events":[)"
                          R"({"action":"created","id":"v","at":"2026-03-01T10:00:00Z"}]}])");
        // Observations keep the latest time, and on a tie the later entry wins (n 2); the earlier
        // time (n 3) is dropped.
        QTest::newRow("observations keep the latest, an equal time included")
            << QByteArray(R"([{"action":"observed","id":"v","at":"2026-03-01T10:00:00Z","n":1},)"
                          R"({"action":"observed","id":"v","at":"2026-03-01T10:00:00Z","n":2},)"
                          R"({"action":"observed","id":"v","at":"2026-03-01T09:00:00Z","n":3}])")
            << QByteArray(R"([{"latest":{"action":"observed","id":"v","at":"2026-03-01T10:00:00Z","n":2},"events":[)"
                          R"({"action":"observed","id":"v","at":"2026-03-01T10:00:00Z","n":2}]}])");
    }
    void summariesGroupTheJournalByVoucher()
    {
        QFETCH(QByteArray, entries);
        QFETCH(QByteArray, expected);
        // The grouped result is flattened and compared with the expected JSON, order included.
        QVERIFY(sameJson(summariesOf(summarizeVoucherJournal(listOf(entries))), parsed(expected)));
    }
};

QTEST_GUILESS_MAIN(CloudJournalTest)
#include "tst_cloud_journal.moc"
