// The vault's voucher journal against the fake cloud service over real HTTP: recording through the
// outbox (one event per voucher action, two devices, failures, the legacy outbox, the permission
// test, the chain, crash safety and the fence of forget), page validation and the full read.

#include "cloud/cloud_crypto.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_journal.h"
#include "cloud/http_cloud_vault.h"
#include "storage/sqlite_key_value_store.h"
#include "support/cloud_code.h"
#include "support/expect_failure.h"
#include "support/journal_vault.h"
#include "support/pending_task.h"
#include "support/same_json.h"
#include "support/spin_until.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;

namespace {

// Key under which the outbox list is kept. The legacy outbox in the secure store uses the same
// key, which is what aLegacyOutboxMovesToTheDataStore relies on.
const QString outboxKey = QStringLiteral("cloud_outbox_") + journalVectorId;

// A vault that lets the test read single pages.
class PageVault : public HttpCloudVault {
public:
    // The constructor is private, so a PageVault exists only through this shared pointer. The one
    // store serves as both the secure and the data store.
    static std::shared_ptr<PageVault> create(std::shared_ptr<KeyValueStore> store)
    {
        return std::shared_ptr<PageVault>(new PageVault(store));
    }
    // Reads a single page after the given sequence, using the key derived from the binding.
    // Passing the same seen set to several calls lets the vault detect an event id that repeats
    // across pages.
    QCoro::Task<JournalPage> page(
        std::shared_ptr<const CloudProfileBinding> binding, qint64 after, std::shared_ptr<QSet<QString>> seen)
    {
        return journalPage(binding, after, journalKey(*binding), std::move(seen));
    }

private:
    explicit PageVault(std::shared_ptr<KeyValueStore> store)
        : HttpCloudVault(std::make_shared<CloudHttp>(), store, store)
    {
    }
};

// An item in the outbox and page format: the event id plus the entry sealed with the journal key
// and an event context built from journalVectorId and that id.
Json sealedItem(const Json& entry, const QString& id)
{
    const QString key = journalKey(*journalBinding(QStringLiteral("http://127.0.0.1")));
    return Json { { "id", json::toStd(id) },
        { "envelope", CloudCrypto::seal(entry, key, journalEventContext(journalVectorId, id)) } };
}

// Wraps a fixed path in a coroutine, for options that expect the path to be supplied
// asynchronously.
QCoro::Task<QString> fixedPath(QString path)
{
    co_return path;
}

// Collects the "after" value of each GET to an events path, in the order the requests arrived.
// Tests use this to see which cursors were read.
QStringList pageQueries(const FakeCloudService& service)
{
    QStringList afters;
    for (const RecordedRequest& request : service.server().requests()) {
        if (request.method == "GET" && request.path().endsWith("/events"))
            afters.append(request.query().queryItemValue(QStringLiteral("after")));
    }
    return afters;
}

} // namespace

class HttpCloudVaultJournalTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeCloudService> fake;

private slots:
    // Each test gets a fresh fake service with the journal profile already seeded, so no held
    // route or scripted failure carries over. cleanup destroys it.
    void init()
    {
        fake = std::make_unique<FakeCloudService>();
        seedJournalProfile(*fake);
    }
    void cleanup() { fake.reset(); }

    // The first record posts one event, whose id is the fixed value expected for this entry, and
    // leaves the outbox as "[]". Recording the same entry again must post nothing, because the
    // entry is already delivered.
    void theSameEntryRecordedTwicePostsOnce()
    {
        JournalDevice device(*fake);
        const Json created = voucherEntry("created", "v-1", "C-1");
        runTask(device.vault->record(device.binding, { created }));
        QCOMPARE(fake->count(eventsRoute), 1);
        QCOMPARE(journalIds(*fake), QStringList({ "0c1432c5-5158-89cd-9586-812fb61f9308" }));
        QCOMPARE(device.data->values.value(outboxKey), QStringLiteral("[]"));

        // Clearing the log leaves only the second record's store traffic to check.
        device.data->calls.clear();
        runTask(device.vault->record(device.binding, { created }));
        QCOMPARE(fake->count(eventsRoute), 1);
        // Nothing was sealed: the only outbox write is the empty list.
        QCOMPARE(device.data->calls.filter(QStringLiteral("write ")),
            QStringList({ QStringLiteral("write ") + outboxKey + "=[]" }));
    }

    // Plants an event whose envelope is a fixed test vector, and journal must open it into a
    // created action for v-1. Afterwards, recording the created entry and an observed entry for
    // the same voucher posts nothing and queues nothing, because the stored event already covers
    // both.
    void theVectorEventIsReadAndCovers()
    {
        const Json envelope { { "version", 1 }, { "algorithm", "xchacha20poly1305" },
            { "nonce", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYX" },
            { "ciphertext", "m6Xef681l-lsC06ETn7_Gt2mDdlLpHr8KvsBPV_1V5PXTRCg_Gfk2MS6Aot0d1Q" } };
        QCOMPARE(fake->addEvent(journalVectorId, "0c1432c5-5158-89cd-9586-812fb61f9308", envelope), 1);
        JournalDevice device(*fake);
        const QList<Json> journal = runTask(device.vault->journal(device.binding));
        QCOMPARE(journal.size(), 1);
        QVERIFY(sameJson(journal.first(), Json { { "action", "created" }, { "id", "v-1" } }));

        runTask(device.vault->record(device.binding, { voucherEntry("created", "v-1") }));
        runTask(device.vault->record(device.binding, { voucherEntry("observed", "v-1", "C-1") }));
        QCOMPARE(fake->count(eventsRoute), 0);
        QCOMPARE(device.outboxIds(), QStringList());
    }

    void twoDevicesRecordingOneEntryGiveOneEvent_data()
    {
        QTest::addColumn<bool>("overlapping");
        QTest::newRow("one after the other") << false;
        QTest::newRow("the first post held while the second posts") << true;
    }
    // Without overlap, the second device's catch-up finds the first device's event, so only one
    // post happens. With overlap, both posts are held and then released, and both reach the
    // server, giving a count of 2. The test still expects one stored event and both outboxes
    // empty.
    void twoDevicesRecordingOneEntryGiveOneEvent()
    {
        QFETCH(bool, overlapping);
        JournalDevice first(*fake);
        JournalDevice second(*fake);
        const Json created = voucherEntry("created", "v-1", "C-1");
        if (!overlapping) {
            runTask(first.vault->record(first.binding, { created }));
            runTask(second.vault->record(second.binding, { created }));
            // The second device's catch-up read the event: nothing was posted.
            QCOMPARE(fake->count(eventsRoute), 1);
        } else {
            fake->hold(eventsRoute);
            // launch starts the record without waiting for it. spinUntil then waits for the held
            // count to rise, which makes sure the second post is only launched after the first one
            // is held.
            auto one = launch(first.vault->record(first.binding, { created }));
            QVERIFY(spinUntil([&] { return fake->heldCount(eventsRoute) == 1; }));
            auto two = launch(second.vault->record(second.binding, { created }));
            QVERIFY(spinUntil([&] { return fake->heldCount(eventsRoute) == 2; }));
            fake->release(eventsRoute);
            QVERIFY(spinUntil([&] { return one->done && two->done; }));
            QCOMPARE(one->outcome, QString());
            QCOMPARE(two->outcome, QString()); // answered 409, which counts as delivered
            QCOMPARE(fake->count(eventsRoute), 2);
        }
        QCOMPARE(first.outboxIds(), QStringList());
        QCOMPARE(second.outboxIds(), QStringList());
        QCOMPARE(journalIds(*fake).size(), 1);
    }

    // An entry with an empty voucher id gets a new event id on each record. Two identical records
    // therefore give two different events.
    void anEntryWithoutVoucherPostsEveryTime()
    {
        JournalDevice device(*fake);
        Json anonymous = voucherEntry("created", QString());
        anonymous["name"] = "walk-in";
        runTask(device.vault->record(device.binding, { anonymous }));
        runTask(device.vault->record(device.binding, { anonymous }));
        const QStringList ids = journalIds(*fake);
        QCOMPARE(ids.size(), 2);
        QVERIFY(ids[0] != ids[1]);
    }

    void aFailedPostKeepsTheItemForTheNextRecord_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("500") << 500;
        QTest::newRow("507") << 507;
        QTest::newRow("401") << 401;
    }
    // One scripted failure makes the record end with the code http_<status> while keeping its item
    // queued. The next record delivers the queued item first, which is why the first journal id
    // equals the queued one, and then posts the revoke. A final record with no entries must send
    // no request at all.
    void aFailedPostKeepsTheItemForTheNextRecord()
    {
        QFETCH(int, status);
        JournalDevice device(*fake);
        fake->fail(eventsRoute, FakeCloudService::status(status), 1);
        QCOMPARE(cloudCode(device.vault->record(device.binding, { voucherEntry("created", "v-1") })),
            QStringLiteral("http_%1").arg(status));
        const QStringList queued = device.outboxIds();
        QCOMPARE(queued.size(), 1);

        runTask(device.vault->record(device.binding, { voucherEntry("revoked", "v-1") }));
        QCOMPARE(journalIds(*fake).first(), queued.first());
        QCOMPARE(journalIds(*fake).size(), 2);
        QCOMPARE(device.outboxIds(), QStringList());

        // An empty record only delivers, and here there is nothing left.
        fake->server().clearRequests();
        runTask(device.vault->record(device.binding, {}));
        QCOMPARE(fake->server().requests().size(), 0);
    }

    // Plants a one-item outbox in the secure store under the data store's key. A record with no
    // entries must deliver "e-legacy", drop the key from the secure store and leave "[]" in the
    // data store. The list must also have been written to the data store as it was.
    void aLegacyOutboxMovesToTheDataStore()
    {
        JournalDevice device(*fake);
        const Json item = sealedItem(voucherEntry("created", "v-9"), QStringLiteral("e-legacy"));
        device.secure->values.insert(outboxKey, json::dump(Json::array({ item })));
        runTask(device.vault->record(device.binding, {}));
        QCOMPARE(journalIds(*fake), QStringList({ "e-legacy" }));
        QVERIFY(!device.secure->values.contains(outboxKey));
        QCOMPARE(device.data->values.value(outboxKey), QStringLiteral("[]"));
        // Written to the data store before it left the secure store.
        const qsizetype moved = device.data->calls.indexOf(
            QStringLiteral("write ") + outboxKey + "=" + json::dump(Json::array({ item })));
        QVERIFY(moved >= 0);
    }

    void anUnreadableOutboxIsLeftAsItIs_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("legacy");
        QTest::newRow("not JSON") << QStringLiteral("[{") << false;
        QTest::newRow("an object") << QStringLiteral("{}") << false;
        QTest::newRow("a number in the list") << QStringLiteral("[1]") << false;
        QTest::newRow("an id that is a number") << QStringLiteral(R"([{"id":1,"envelope":{}}])") << false;
        QTest::newRow("no envelope") << QStringLiteral(R"([{"id":"e"}])") << false;
        QTest::newRow("an envelope that is a text") << QStringLiteral(R"([{"id":"e","envelope":"x"}])") << false;
        QTest::newRow("in the secure store") << QStringLiteral("[1]") << true;
    }
    // Each row stores malformed outbox text, and the last row puts it in the secure store as a
    // legacy outbox. record must fail with this FormatException message, send nothing, leave the
    // stored text untouched and write nothing to the data store.
    void anUnreadableOutboxIsLeftAsItIs()
    {
        QFETCH(QString, stored);
        QFETCH(bool, legacy);
        JournalDevice device(*fake);
        (legacy ? device.secure : device.data)->values.insert(outboxKey, stored);
        const FormatException failure
            = expectFailure<FormatException>(device.vault->record(device.binding, { voucherEntry("created", "v-1") }));
        QCOMPARE(QString::fromUtf8(failure.what()), QStringLiteral("Invalid cloud journal outbox"));
        QCOMPARE(fake->server().requests().size(), 0);
        QCOMPARE((legacy ? device.secure : device.data)->values.value(outboxKey), stored);
        QVERIFY(device.data->calls.filter(QStringLiteral("write")).isEmpty());
    }

    void aRecordWithoutPermissionDoesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the binding's journal sync is off") << QStringLiteral("binding");
        QTest::newRow("the scope is switched off") << QStringLiteral("scope");
        QTest::newRow("the generation changed before its turn") << QStringLiteral("generation");
    }
    // Each row denies permission in a different way: a binding with journal sync off, the vault's
    // switch turned off, or the switch turned off and on while the record waits behind an earlier
    // one. In every case the record must finish without an error code and without any request.
    void aRecordWithoutPermissionDoesNothing()
    {
        QFETCH(QString, how);
        JournalDevice device(*fake);
        std::shared_ptr<const CloudProfileBinding> binding = device.binding;
        std::shared_ptr<PendingTask> earlier;
        if (how == u"binding") {
            binding = journalBinding(fake->url(), false);
        } else if (how == u"scope") {
            runTask(device.vault->setLogSyncEnabled(binding, false));
        } else {
            // An earlier record holds the chain at its outbox read while the switch goes off and on.
            device.data->gate.close();
            // Closing the gate holds this earlier record at its outbox read, so the next record
            // has to queue behind it.
            earlier = launch(device.vault->record(binding, {}));
        }
        auto recorded = launch(device.vault->record(binding, { voucherEntry("created", "v-1") }));
        if (earlier) {
            // Turning the switch off and on again starts a new generation before the queued record
            // gets its turn, so it must find itself out of date and do nothing.
            runTask(device.vault->setLogSyncEnabled(binding, false));
            runTask(device.vault->setLogSyncEnabled(binding, true));
            device.data->gate.open();
        }
        QVERIFY(spinUntil([&] { return recorded->done; }));
        QCOMPARE(recorded->outcome, QString());
        QCOMPARE(fake->server().requests().size(), 0);
        // Only the earlier record, which began under the old generation, wrote its (empty) outbox.
        QCOMPARE(device.data->calls.filter(QStringLiteral("write ")).size(), earlier ? 1 : 0);
    }

    void recordsRunOneAfterTheOther()
    {
        JournalDevice device(*fake);
        // Holding posts keeps the first record waiting at its post.
        fake->hold(eventsRoute);
        auto first = launch(device.vault->record(device.binding, { voucherEntry("created", "v-1") }));
        QVERIFY(spinUntil([&] { return fake->heldCount(eventsRoute) == 1; }));
        auto second = launch(device.vault->record(device.binding, { voucherEntry("created", "v-2") }));
        // Gives the second record time to read the outbox if it were not waiting. A single read in
        // the log shows that records run one at a time.
        QTest::qWait(100);
        QCOMPARE(device.data->calls.filter(QStringLiteral("read ")).size(), 1);

        // The first one's post fails; the second one still runs and delivers both.
        fake->capacityExhausted = true;
        fake->releaseOne(eventsRoute);
        QVERIFY(spinUntil([&] { return first->done; }));
        QCOMPARE(first->outcome, QStringLiteral("http_507"));
        fake->capacityExhausted = false;
        fake->release(eventsRoute);
        QVERIFY(spinUntil([&] { return second->done; }));
        QCOMPARE(second->outcome, QString());
        QCOMPARE(journalIds(*fake).size(), 2);

        // read and write of the first, then the second's read of what the first left, and a fresh
        // read before its second post.
        const QStringList calls = device.data->calls;
        // Seven calls in all, of which only the first three are pinned to exact values.
        QCOMPARE(calls.size(), 7);
        QCOMPARE(calls[0], QStringLiteral("read ") + outboxKey);
        QVERIFY(calls[1].startsWith(QStringLiteral("write ")));
        QCOMPARE(calls[2], QStringLiteral("read ") + outboxKey);
    }

    // store() makes a new SqliteCloudStore over the same file on each call, standing in for a
    // second process. The first vault's post is held, as if the process had stopped there. A
    // second vault over the same file then posts the queued item again. Both posts are answered
    // without error, one event remains and the outbox on disk ends as "[]".
    void theOutboxSurvivesARestart()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("cloud.sqlite3"));
        const auto store = [path] { return std::make_shared<SqliteCloudStore>([path] { return fixedPath(path); }); };
        fake->hold(eventsRoute);
        auto before
            = HttpCloudVault::create(std::make_shared<CloudHttp>(), std::make_shared<FakeKeyValueStore>(), store());
        const auto binding = journalBinding(fake->url());
        auto crashed = launch(before->record(binding, { voucherEntry("created", "v-1") }));
        QVERIFY(spinUntil([&] { return fake->heldCount(eventsRoute) == 1; }));
        // The outbox is on disk before the post.
        const std::optional<QString> stored = runTask(store()->read(outboxKey));
        QVERIFY(stored && stored->contains(u"0c1432c5-5158-89cd-9586-812fb61f9308"));

        auto after
            = HttpCloudVault::create(std::make_shared<CloudHttp>(), std::make_shared<FakeKeyValueStore>(), store());
        auto restarted = launch(after->record(binding, {}));
        QVERIFY(spinUntil([&] { return fake->heldCount(eventsRoute) == 2; }));
        fake->release(eventsRoute);
        QVERIFY(spinUntil([&] { return crashed->done && restarted->done; }));
        QCOMPARE(crashed->outcome, QString());
        QCOMPARE(restarted->outcome, QString()); // the repeat was answered 409
        QCOMPARE(journalIds(*fake), QStringList({ "0c1432c5-5158-89cd-9586-812fb61f9308" }));
        QCOMPARE(runTask(store()->read(outboxKey)), std::optional<QString>(QStringLiteral("[]")));
        // Closes both vaults now that the test is done with them.
        before->close();
        after->close();
    }

    // Two instances of the application over one data folder: the outbox they share loses nothing
    // while the service is away, and each event is posted once when it is back.
    void twoInstancesShareTheOutbox()
    {
        // Both instances share one data store and one lock file. Each has its own secure store.
        QTemporaryDir folder;
        const QString lockPath = folder.filePath(QStringLiteral("cloud-outbox.lock"));
        HttpCloudVault::Options options;
        options.outboxLockPath = [lockPath] { return fixedPath(lockPath); };
        auto shared = std::make_shared<FakeKeyValueStore>();
        const auto instance = [&] {
            return HttpCloudVault::create(
                std::make_shared<CloudHttp>(), std::make_shared<FakeKeyValueStore>(), shared, options);
        };
        auto first = instance();
        auto second = instance();

        // Listening on port 0 picks a free port; closing it at once leaves a port where nothing
        // listens. Posts through this binding fail, and record reports the failure as "other".
        QTcpServer gone;
        QVERIFY(gone.listen(QHostAddress::LocalHost, 0));
        const auto offline = journalBinding(QStringLiteral("http://127.0.0.1:%1").arg(gone.serverPort()));
        gone.close();
        // Both reach the outbox while its reads are held, as two instances recording at once do.
        shared->gate.close();
        auto one = launch(first->record(offline, { voucherEntry("created", "v-1") }));
        auto two = launch(second->record(offline, { voucherEntry("created", "v-2") }));
        QVERIFY(spinUntil([&] { return !shared->calls.filter(QStringLiteral("read ")).isEmpty(); }));
        QTest::qWait(200);
        shared->gate.open();
        QVERIFY(spinUntil([&] { return one->done && two->done; }));
        QCOMPARE(one->outcome, QStringLiteral("other"));
        QCOMPARE(two->outcome, QStringLiteral("other"));
        // Two queued items show that neither instance overwrote the item the other had added while
        // both were reading.
        const std::optional<Json> queued = json::parse(shared->values.value(outboxKey));
        QVERIFY(queued && queued->is_array());
        QCOMPARE(queued->size(), size_t(2));

        const auto online = journalBinding(fake->url());
        // Draining both instances at once must post each event exactly once. That gives two events
        // and two posts, with the shared outbox back to "[]".
        auto drainOne = launch(first->record(online, {}));
        auto drainTwo = launch(second->record(online, {}));
        QVERIFY(spinUntil([&] { return drainOne->done && drainTwo->done; }));
        QCOMPARE(drainOne->outcome, QString());
        QCOMPARE(drainTwo->outcome, QString());
        QCOMPARE(journalIds(*fake).size(), 2);
        QCOMPARE(fake->count(eventsRoute), 2);
        QCOMPARE(shared->values.value(outboxKey), QStringLiteral("[]"));
        first->close();
        second->close();
    }

    // forget runs while the post is held and must remove the outbox key. After the post is
    // released, the record must finish without error and without writing the outbox back.
    void forgetDuringAPostLeavesNoOutbox()
    {
        JournalDevice device(*fake);
        fake->hold(eventsRoute);
        auto recorded = launch(device.vault->record(device.binding, { voucherEntry("created", "v-1") }));
        QVERIFY(spinUntil([&] { return fake->heldCount(eventsRoute) == 1; }));
        Profile profile;
        profile.id = QStringLiteral("p1");
        profile.cloud = device.binding;
        runTask(device.vault->forget(profile));
        QVERIFY(!device.data->values.contains(outboxKey));
        fake->release(eventsRoute);
        QVERIFY(spinUntil([&] { return recorded->done; }));
        QCOMPARE(recorded->outcome, QString());
        QVERIFY(!device.data->values.contains(outboxKey));
    }

    // Both entries are queued before the first post is held. Turning journal sync off during that
    // post lets the first post complete, giving a count of 1, but stops the second from being
    // sent. The second entry stays queued, which is why the outbox equals queued.mid(1).
    void switchingJournalSyncOffDuringAPostKeepsTheRest()
    {
        JournalDevice device(*fake);
        fake->hold(eventsRoute);
        auto recorded = launch(
            device.vault->record(device.binding, { voucherEntry("created", "v-1"), voucherEntry("created", "v-2") }));
        QVERIFY(spinUntil([&] { return fake->heldCount(eventsRoute) == 1; }));
        const QStringList queued = device.outboxIds();
        QCOMPARE(queued.size(), 2);
        runTask(device.vault->setLogSyncEnabled(device.binding, false));
        fake->release(eventsRoute);
        QVERIFY(spinUntil([&] { return recorded->done; }));
        QCOMPARE(recorded->outcome, QString());
        QCOMPARE(fake->count(eventsRoute), 1);
        QCOMPARE(device.outboxIds(), queued.mid(1));
    }

    // Columns: the requested after value, the sequences to serve, the raw JSON text of the cursor,
    // a twist that corrupts one part of the page, and the expected outcome (empty for success).
    // The rows imply these rules. The cursor may not be below after. An empty page must have its
    // cursor exactly at after. Items must number at most 100, and their sequences must rise
    // strictly, start above after and end exactly at the cursor, though gaps are allowed. For
    // example, after 5 with items {6} and cursor 5 is refused.
    void pagesAreValidated_data()
    {
        QTest::addColumn<qint64>("after");
        QTest::addColumn<QList<qint64>>("sequences");
        QTest::addColumn<QString>("cursor");
        QTest::addColumn<QString>("twist");
        QTest::addColumn<QString>("expected");
        const QString invalid = QStringLiteral("invalid_journal_cursor");
        const QString typeError = QStringLiteral("TypeError");
        QList<qint64> hundredAndOne;
        for (qint64 i = 1; i <= 101; ++i)
            hundredAndOne.append(i);
        QTest::newRow("an empty page at after") << qint64(5) << QList<qint64>() << "5"
                                                << ""
                                                << "";
        QTest::newRow("gaps in the sequences") << qint64(0) << QList<qint64> { 2, 5, 9 } << "9"
                                               << ""
                                               << "";
        QTest::newRow("101 items") << qint64(0) << hundredAndOne << "101"
                                   << "" << invalid;
        QTest::newRow("a cursor below after") << qint64(5) << QList<qint64>() << "4"
                                              << "" << invalid;
        QTest::newRow("items with the cursor at after") << qint64(5) << QList<qint64> { 6 } << "5"
                                                        << "" << invalid;
        QTest::newRow("an empty page beyond after") << qint64(5) << QList<qint64>() << "6"
                                                    << "" << invalid;
        QTest::newRow("sequences that do not rise") << qint64(0) << QList<qint64> { 1, 3, 3 } << "3"
                                                    << "" << invalid;
        QTest::newRow("a first sequence at after") << qint64(5) << QList<qint64> { 5, 6 } << "6"
                                                   << "" << invalid;
        QTest::newRow("a sequence beyond the cursor") << qint64(0) << QList<qint64> { 1, 4 } << "3"
                                                      << "" << invalid;
        QTest::newRow("a last sequence short of the cursor") << qint64(0) << QList<qint64> { 1, 2 } << "3"
                                                             << "" << invalid;
        // This cursor is one above the largest qint64, so it must fail as a TypeError rather than
        // be wrapped or clamped.
        QTest::newRow("a cursor beyond 64 bits") << qint64(0) << QList<qint64>() << "9223372036854775808"
                                                 << "" << typeError;
        QTest::newRow("a cursor as text") << qint64(0) << QList<qint64>() << "\"0\""
                                          << "" << typeError;
        QTest::newRow("items not a list") << qint64(0) << QList<qint64>() << "0"
                                          << "items" << typeError;
        QTest::newRow("a sequence as text") << qint64(0) << QList<qint64> { 3 } << "3"
                                            << "sequence" << typeError;
        QTest::newRow("an id that is a number") << qint64(0) << QList<qint64> { 1 } << "1"
                                                << "id" << typeError;
        QTest::newRow("an envelope that is no object") << qint64(0) << QList<qint64> { 1 } << "1"
                                                       << "envelope" << typeError;
        QTest::newRow("an envelope that does not open") << qint64(0) << QList<qint64> { 1 } << "1"
                                                        << "context" << QStringLiteral("authentication");
    }
    void pagesAreValidated()
    {
        QFETCH(qint64, after);
        QFETCH(QList<qint64>, sequences);
        QFETCH(QString, cursor);
        QFETCH(QString, twist);
        QFETCH(QString, expected);
        Json items = Json::array();
        // Each item's id is "e-" followed by its index. The twist replaces the sequence with text,
        // replaces the id with the number 5, replaces the envelope with text, or seals the entry
        // for the context "other" so that opening it fails authentication.
        for (const qint64 sequence : sequences) {
            const QString id = QStringLiteral("e-%1").arg(items.size());
            const Json entry = voucherEntry("created", id);
            const QString key = journalKey(*journalBinding(fake->url()));
            Json item = Json::object();
            item["sequence"] = twist == u"sequence" ? Json(std::to_string(sequence)) : Json(sequence);
            item["id"] = twist == u"id" ? Json(5) : Json(json::toStd(id));
            const QString sealedFor = twist == u"context" ? QStringLiteral("other") : id;
            item["envelope"] = twist == u"envelope"
                ? Json("sealed")
                : CloudCrypto::seal(entry, key, journalEventContext(journalVectorId, sealedFor));
            items.push_back(item);
        }
        // The cursor text is inserted unchanged, so the row "\"0\"" sends a JSON string. The
        // "items" twist sends an object in place of the list.
        const QByteArray body = "{\"items\":" + QByteArray::fromStdString(twist == u"items" ? "{}" : items.dump())
            + ",\"cursor\":" + cursor.toUtf8() + "}";
        fake->fail(pagesRoute, FakeCloudService::status(200, body), 1);

        auto vault = PageVault::create(std::make_shared<FakeKeyValueStore>());
        const auto binding = journalBinding(fake->url());
        QString outcome;
        try {
            // On success the page must hold one entry per sequence and end at the served cursor.
            // Each kind of failure is turned into the text that the row expects.
            const auto page = runTask(vault->page(binding, after, std::make_shared<QSet<QString>>()));
            QCOMPARE(page.entries.size(), sequences.size());
            QCOMPARE(page.cursor, cursor.toLongLong());
        } catch (const CloudException& failure) {
            outcome = failure.code();
        } catch (const TypeError&) {
            outcome = QStringLiteral("TypeError");
        } catch (const CryptoAuthenticationException&) {
            outcome = QStringLiteral("authentication");
        }
        QCOMPARE(outcome, expected);
        // Whatever the outcome, exactly one page request must have been made, and it must ask for
        // the row's after value.
        QCOMPARE(pageQueries(*fake), QStringList({ QString::number(after) }));
    }

    // Two pages each carry event "e-1", at sequences 1 and 2. Because both reads share one seen
    // set, the second read must fail with duplicate_journal_event.
    void oneReadRefusesAnEventIdTwice()
    {
        auto vault = PageVault::create(std::make_shared<FakeKeyValueStore>());
        const auto binding = journalBinding(fake->url());
        const auto page = [](qint64 sequence) {
            Json item = sealedItem(voucherEntry("created", "v-1"), QStringLiteral("e-1"));
            item["sequence"] = sequence;
            return FakeCloudService::status(200,
                QByteArray::fromStdString(Json { { "items", Json::array({ item }) }, { "cursor", sequence } }.dump()));
        };
        fake->fail(pagesRoute, page(1), 1);
        fake->fail(pagesRoute, page(2), 1);
        auto seen = std::make_shared<QSet<QString>>();
        runTask(vault->page(binding, 0, seen));
        QCOMPARE(cloudCode(vault->page(binding, 1, seen)), QStringLiteral("duplicate_journal_event"));
    }

    // Posts 252 events from elsewhere, and the full read must fetch pages after 0, 100 and 200.
    // One of the 252 events yields no separate entry, so the journal holds 251. The test checks
    // only the count and the two ends, which are created v-0 and observed v-new.
    void theFullReadFollowsThePages()
    {
        for (int i = 0; i < 250; ++i)
            postElsewhere(*fake, voucherEntry("created", QStringLiteral("v-%1").arg(i)));
        postElsewhere(*fake, voucherEntry("observed", "v-3"));
        postElsewhere(*fake, voucherEntry("observed", "v-new"));
        // 252 events: pages of 100, 100 and 52.
        JournalDevice device(*fake);
        const QList<Json> journal = runTask(device.vault->journal(device.binding));
        QCOMPARE(pageQueries(*fake), QStringList({ "0", "100", "200" }));
        QCOMPARE(journal.size(), 251);
        QVERIFY(sameJson(journal.first(), voucherEntry("created", "v-0")));
        QVERIFY(sameJson(journal.last(), voucherEntry("observed", "v-new")));
    }
};

QTEST_GUILESS_MAIN(HttpCloudVaultJournalTest)
#include "tst_http_cloud_vault_journal.moc"
