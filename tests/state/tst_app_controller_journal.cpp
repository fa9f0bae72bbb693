// Recording vouchers: the events, where each journal gets them, the pending flags, and the
// journal switches of the application controller.

#include "state/app_controller.h"

#include "api/controller_url.h"
#include "cloud/cloud_crypto.h"
#include "models/cloud_profile_binding.h"
#include "storage/store_errors.h"
#include "support/app_controller_fixture.h"
#include "support/expect_failure.h"
#include "support/fake_proxy_journal.h"
#include "support/journal_fixture.h"
#include "support/run_task.h"
#include "support/spin_until.h"

#include <QCryptographicHash>
#include <QTest>

using testsupport::AppControllerFixture;
using testsupport::cloudBinding;
using testsupport::connectProxy;
using testsupport::connectStored;
using testsupport::expectFailure;
using testsupport::FakeController;
using testsupport::FakeProxyJournal;
using testsupport::journalConfigurationJson;
using testsupport::journalScope;
using testsupport::journalUuid;
using testsupport::proxyApiKey;
using testsupport::proxyConfigurationJson;
using testsupport::proxyInfoJson;
using testsupport::runTask;
using testsupport::serveJournal;
using testsupport::spinUntil;
using Reply = FakeController::Reply;

namespace {

// Builds a voucher whose code comes from the digits after the first character of the id, padded to
// ten digits: "v12" gives "0000000012", and an id whose rest is not a number gives "0000000000".
// Minutes and guests are fixed at 60 and 2, so the expected JSON below can spell them out.
Voucher voucher(const QString& id, std::optional<QString> name = std::nullopt)
{
    Voucher v;
    v.id = id;
    v.code = QStringLiteral("%1").arg(id.mid(1).toInt(), 10, 10, QLatin1Char('0'));
    v.name = std::move(name);
    v.timeLimitMinutes = 60;
    v.authorizedGuestLimit = 2;
    return v;
}

// Ids run v1 to v<count> in order, so the codes run "0000000001" upward; a count of zero or less
// gives an empty list.
QList<Voucher> vouchers(int count)
{
    QList<Voucher> list;
    for (int i = 1; i <= count; ++i)
        list.append(voucher(QStringLiteral("v%1").arg(i)));
    return list;
}

// Keys come out in the order the object's iterator yields them, so comparing the result with a
// fixed list also checks that order.
QStringList keysOf(const Json& object)
{
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.append(json::fromStd(it.key()));
    return keys;
}

// Anything that is not a string, null included, becomes an empty QString, so a missing field
// compares equal to an empty one.
QString text(const Json& value)
{
    return value.is_string() ? json::fromStd(value.get<std::string>()) : QString();
}

// A time that moves on by a millisecond at every reading.
std::function<QDateTime()> tickingClock()
{
    // The shared pointer lets every copy of the returned function move the same instant on; the
    // first reading is already one millisecond past the start.
    auto now = std::make_shared<QDateTime>(QDate(2026, 3, 1), QTime(12, 0));
    return [now] {
        *now = now->addMSecs(1);
        return *now;
    };
}

QString atText(const QDateTime& time)
{
    // Formats through the same history helpers the app uses, so expectations follow whatever
    // precision and format those apply.
    return historyTimeText(historyTimeOf(time));
}

// The queue key of the journal of c1 as the outbox stores it, computed without the app's helpers.
QString expectedQueueKey()
{
    // The URL of c1, the journal uuid, the scope and the proxy key all feed the hash, so a change
    // to any of them leads to a different queue.
    const QByteArray text = ("https://c1/" + journalUuid + "/" + journalScope + "/" + proxyApiKey).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(text, QCryptographicHash::Sha256);
    // The SHA-256 digest is Base64url-encoded without trailing '=' and placed after the fixed
    // prefix.
    return QStringLiteral("proxy_pending_")
        + QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Returns -1 when no queue is stored under the key or it is not a JSON array, so "never queued"
// stays apart from a drained queue, which gives 0.
int queuedItems(AppControllerFixture& f)
{
    const std::optional<Json> queue = json::parse(f.journalQueues->values.value(expectedQueueKey()));
    return queue && queue->is_array() ? static_cast<int>(queue->size()) : -1;
}

bool journalPosted(const AppControllerFixture& f)
{
    // Looks for the fake controller's request log entry of a journal post to c1.
    return f.controller.requests.contains(QStringLiteral("POST c1 /proxy/journal"));
}

} // namespace

// Each private slot runs as one QTest case; a slot named with the suffix _data supplies the rows
// for the slot of the same name.
class AppControllerJournalTest : public QObject {
    Q_OBJECT
private slots:
    void createdEventsShareOneTimeAndCarryTheSelection()
    {
        AppControllerFixture f;
        // Turned on so the local history records, letting the test compare it with what the vault
        // got.
        f.history->enabled = true;
        connectStored(f, cloudBinding("c-1", true));
        // Kept so the vault record can be matched against this very binding object by pointer.
        const auto binding = f.state().selectedProfile()->cloud;
        f.clock = tickingClock();
        // The first reading of the ticking clock; since a created batch takes the time once, all
        // three events must carry it.
        const QDateTime next = QDateTime(QDate(2026, 3, 1), QTime(12, 0)).addMSecs(1);

        // The first name has spaces around it, and the expected dump shows it trimmed to "Lobby".
        f.app->recordHistory(VoucherHistoryAction::created,
            { voucher("v1", QStringLiteral(" Lobby ")), voucher("v2", QStringLiteral("Voucher")),
                voucher("v3", QStringLiteral("  ")) });

        // One vault record for the whole batch, not one per voucher.
        QCOMPARE(f.vault->records.size(), 1);
        QCOMPARE(f.vault->records[0].binding.get(), binding.get());
        const QList<Json> events = f.vault->records[0].entries;
        QCOMPARE(events.size(), 3);
        const QString at = atText(next);
        // Comparing the full dump also checks the order of the keys and the profile, controller,
        // site and user taken from the fixture.
        QCOMPARE(json::dump(events[0]),
            QStringLiteral(R"({"at":"%1","action":"created","id":"v1","code":"0000000001","name":"Lobby",)"
                           R"("minutes":60,"guests":2,"profile":"Hotel Aurora","controller":"Front office",)"
                           R"("site":"Main","user":"ana"})")
                .arg(at));
        // The default name and a blank one are no name; the time is taken once for the batch.
        for (const Json& event : events.mid(1)) {
            QVERIFY(event["name"].is_null());
            QCOMPARE(text(event["at"]), at);
        }
        // A cloud-linked profile sends nothing to the proxy journal.
        QVERIFY(!journalPosted(f));

        // The local history receives the same events.
        QCOMPARE(f.history->appended.size(), 1);
        // Rebuilt from the vault's JSON, so the local history must hold exactly what the vault
        // got.
        QList<VoucherHistoryEntry> expected;
        for (const Json& event : events)
            expected.append(*VoucherHistoryEntry::fromJson(event));
        QCOMPARE(f.history->appended[0], expected);

        // Without a user name the field is null; revoked vouchers go the same way.
        f.environment->variables.clear();
        f.app->recordHistory(VoucherHistoryAction::revoked, { voucher("v4") });
        // The second record belongs to the second call.
        const Json revoked = f.vault->records[1].entries[0];
        QCOMPARE(text(revoked["action"]), QStringLiteral("revoked"));
        QVERIFY(revoked["user"].is_null());
        QCOMPARE(f.history->appended.size(), 2);

        // Nothing at all for an empty batch.
        f.app->recordHistory(VoucherHistoryAction::created, {});
        // Counts stay at two from the earlier calls.
        QCOMPARE(f.vault->records.size(), 2);
        QCOMPARE(f.history->appended.size(), 2);
    }

    void routing_data()
    {
        // The setup text picks how routing() connects; toCloud expects vault records and toProxy
        // expects journal posts.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("toCloud");
        QTest::addColumn<bool>("toProxy");
        QTest::newRow("cloud with log sync") << "cloud on" << true << false;
        QTest::newRow("cloud without log sync") << "cloud off" << false << false;
        QTest::newRow("proxy sync with a journal") << "proxy sync" << false << true;
        QTest::newRow("proxy without sync") << "proxy" << false << false;
        QTest::newRow("proxy without a journal") << "proxy no journal" << false << false;
        QTest::newRow("plain controller") << "plain" << false << false;
    }
    void routing()
    {
        QFETCH(QString, setup);
        QFETCH(bool, toCloud);
        QFETCH(bool, toProxy);
        AppControllerFixture f;
        f.history->enabled = true;
        // The journal is served in every row, so a row that expects no posts proves nothing was
        // sent rather than that nothing could be.
        auto journal = serveJournal(f);
        // Both "cloud on" and "cloud off" start with "cloud"; only "cloud on" turns log sync on.
        if (setup.startsWith("cloud"))
            connectStored(f, cloudBinding("c-1", setup == "cloud on"));
        else if (setup == "plain")
            connectStored(f, nullptr);
        else
            connectProxy(f, setup != "proxy no journal", setup != "proxy");

        // Two calls, so a journal that takes both ends up with two records or two posts.
        f.app->recordHistory(VoucherHistoryAction::created, vouchers(3));
        f.app->recordObserved(Site { "default", "Main" }, vouchers(2));
        // Queued behind the writes: when it is done, they are.
        runTask(f.app->retryProxyJournal());

        QCOMPARE(f.vault->records.size(), toCloud ? 2 : 0);
        QCOMPARE(journal->posted.size(), toProxy ? 2 : 0);
        if (toProxy)
            QCOMPARE(journal->posted[0].size(), 3);
        // The local history gets the created vouchers whatever the journals do, never the observed ones.
        QCOMPARE(f.history->appended.size(), 1);
        QCOMPARE(f.history->appended[0].size(), 3);
        // Neither flag is set because no write failed.
        QVERIFY(!f.state().cloudLogPending);
        QVERIFY(!f.state().proxyJournalPending);
    }

    void aHistoryThatIsOffOrFailsChangesNothingElse_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("failAppend");
        QTest::newRow("recording off") << false << false;
        QTest::newRow("append fails") << true << true;
    }
    // With recording off, or with an append that fails, the cloud record still goes out, no new
    // state is published and no error is shown.
    void aHistoryThatIsOffOrFailsChangesNothingElse()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, failAppend);
        AppControllerFixture f;
        f.history->enabled = enabled;
        f.history->failAppend = failAppend;
        connectStored(f, cloudBinding("c-1", true));
        // Snapshot of the published states; a failing append must not add one.
        const int states = static_cast<int>(f.states.size());
        f.app->recordHistory(VoucherHistoryAction::created, vouchers(2));
        QVERIFY(f.history->appended.isEmpty());
        QCOMPARE(f.vault->records.size(), 1);
        QCOMPARE(f.states.size(), states);
        QVERIFY(!f.state().error);
    }

    void proxyEntriesCarryOnlySiteActionTimeAndCodeWhenAsked_data()
    {
        QTest::addColumn<bool>("includeCodes");
        QTest::newRow("codes included") << true;
        QTest::newRow("codes withheld") << false;
    }
    void proxyEntriesCarryOnlySiteActionTimeAndCodeWhenAsked()
    {
        QFETCH(bool, includeCodes);
        AppControllerFixture f;
        auto journal = serveJournal(f);
        // The fourth argument decides whether voucher codes are sent to the proxy.
        connectProxy(f, true, true, includeCodes);
        f.clock = tickingClock();

        f.app->recordObserved(Site { "default", "Main" }, vouchers(12));
        // The post is asynchronous, so the test waits for it.
        QVERIFY(spinUntil([&] { return journal->posted.size() == 1; }));
        const QList<Json> batch = journal->posted[0];
        QCOMPARE(batch.size(), 12);
        // Starts where tickingClock starts, so entry i expects the start plus i+1 milliseconds,
        // the last of 12 at +12 ms.
        QDateTime time(QDate(2026, 3, 1), QTime(12, 0));
        QStringList ids;
        for (qsizetype i = 0; i < batch.size(); ++i) {
            const Json& entry = batch[i];
            // Exact key lists: the code appears only when asked, and the id comes last.
            const QStringList expectedKeys = includeCodes ? QStringList { "site", "action", "at", "code", "id" }
                                                          : QStringList { "site", "action", "at", "id" };
            QCOMPARE(keysOf(entry), expectedKeys);
            QCOMPARE(text(entry["site"]), QStringLiteral("default"));
            QCOMPARE(text(entry["action"]), QStringLiteral("observed"));
            // Observed vouchers each take the time of their own reading.
            time = time.addMSecs(1);
            QCOMPARE(text(entry["at"]), atText(time));
            if (includeCodes)
                QCOMPARE(text(entry["code"]), QStringLiteral("%1").arg(i + 1, 10, 10, QLatin1Char('0')));
            ids.append(text(entry["id"]));
        }
        // Only that the twelve ids differ is checked, not their values.
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 12);
        // The queue of this proxy, journal and token, drained.
        QVERIFY(spinUntil([&] { return queuedItems(f) == 0; }));
        // Exactly one queue exists, under the key of this proxy, journal and token.
        QCOMPARE(f.journalQueues->values.keys(), QStringList { expectedQueueKey() });
        // A proxy profile writes nothing to the cloud vault.
        QVERIFY(f.vault->records.isEmpty());
    }

    void observedEventsReachTheCloudWithoutTheUserSide()
    {
        AppControllerFixture f;
        f.history->enabled = true;
        connectStored(f, cloudBinding("c-1", true));
        f.clock = tickingClock();

        // The second voucher has no name.
        f.app->recordObserved(Site { "s9", "Annex" }, { voucher("v1", QStringLiteral("Lobby")), voucher("v2") });
        f.app->recordObserved(Site { "s9", "Annex" }, {});

        QCOMPARE(f.vault->records.size(), 2);
        const QList<Json> events = f.vault->records[0].entries;
        QCOMPARE(json::dump(events[0]),
            QStringLiteral(R"({"at":"%1","action":"observed","id":"v1","code":"0000000001","name":"Lobby",)"
                           R"("minutes":60,"guests":2,"profile":null,"controller":null,"site":"Annex","user":null})")
                .arg(atText(QDateTime(QDate(2026, 3, 1), QTime(12, 0, 0, 1)))));
        // The second voucher gets the next tick, unlike a created batch, which shares one time.
        QCOMPARE(text(events[1]["at"]), atText(QDateTime(QDate(2026, 3, 1), QTime(12, 0, 0, 2))));
        // An empty listing still asks the vault to deliver what it holds.
        QVERIFY(f.vault->records[1].entries.isEmpty());
        // Observed vouchers never reach the local history, even with it enabled.
        QVERIFY(f.history->appended.isEmpty());
    }

    void cloudPendingBelongsToTheProfileThatRecorded()
    {
        AppControllerFixture f;
        const auto first = cloudBinding("c-1", true);
        connectStored(f, first);

        // A set recordFailure makes the next vault write fail with that code.
        f.vault->recordFailure = "offline";
        f.app->recordHistory(VoucherHistoryAction::created, vouchers(1));
        QVERIFY(f.state().cloudLogPending);
        f.vault->recordFailure.reset();
        // The next successful write clears the flag.
        f.app->recordHistory(VoucherHistoryAction::created, vouchers(1));
        QVERIFY(!f.state().cloudLogPending);

        // A result that arrives after another profile was selected is dropped.
        f.vault->recordGate.close();
        f.app->recordHistory(VoucherHistoryAction::created, vouchers(1));
        // Connects a second cloud profile while the earlier write is still held.
        connectStored(f, cloudBinding("c-2", true), "c2", "p-other");
        QCOMPARE(f.state().selectedProfileId, std::optional<QString>("p-other"));
        // Set before the gate opens, so the held write fails.
        f.vault->recordFailure = "offline";
        f.vault->recordGate.open();
        // Gives the released write time to finish.
        QTest::qWait(10);
        QVERIFY(!f.state().cloudLogPending);

        // So is one that arrives after log sync was switched off.
        f.vault->recordGate.close();
        f.app->recordHistory(VoucherHistoryAction::created, vouchers(1));
        // Log sync goes off while this write is held.
        runTask(f.app->setCloudLogSync(false));
        f.vault->recordGate.open();
        QTest::qWait(10);
        QVERIFY(!f.state().cloudLogPending);
        // Four vault calls, one per recordHistory above; switching log sync off adds none.
        QCOMPARE(f.vault->records.size(), 4);
    }

    void setCloudLogSyncStoresTheSwitchAndTellsTheVault()
    {
        AppControllerFixture f;
        connectStored(f, cloudBinding("c-1", true));
        // Kept to check that the vault is told with the binding held before the switch.
        const auto original = f.state().selectedProfile()->cloud;
        f.vault->recordFailure = "offline";
        f.app->recordHistory(VoucherHistoryAction::created, vouchers(1));
        QVERIFY(f.state().cloudLogPending);

        // A store that fails passes its failure on and nothing changes.
        f.profileValues->failNext("write", "disk full");
        QCOMPARE(expectFailure<StateError>(f.app->setCloudLogSync(false)).message(), QStringLiteral("disk full"));
        // The vault is not told when the store write fails, so the store is written first.
        QVERIFY(f.vault->logSyncSwitches.isEmpty());
        QVERIFY(f.state().selectedProfile()->cloud->syncLogs);
        QVERIFY(f.state().cloudLogPending);

        runTask(f.app->setCloudLogSync(false));
        QCOMPARE(f.vault->logSyncSwitches.size(), 1);
        QCOMPARE(f.vault->logSyncSwitches[0].first.get(), original.get());
        QCOMPARE(f.vault->logSyncSwitches[0].second, false);
        QVERIFY(!f.state().selectedProfile()->cloud->syncLogs);
        // The stored profile keeps its cloud id and only loses log sync.
        QVERIFY(!f.storedProfiles().first().cloud->syncLogs);
        QCOMPARE(f.storedProfiles().first().cloud->id, QStringLiteral("c-1"));
        // Switching log sync off also clears the pending flag.
        QVERIFY(!f.state().cloudLogPending);

        // Log sync off: nothing is recorded and nothing is retried.
        f.app->recordHistory(VoucherHistoryAction::created, vouchers(1));
        runTask(f.app->retryCloudLogs());
        // Still the one failed record from the start.
        QCOMPARE(f.vault->records.size(), 1);
    }

    void retryCloudLogsFlushesAndClearsThePendingFlag()
    {
        AppControllerFixture f;
        connectStored(f, cloudBinding("c-1", true));
        f.vault->recordFailure = "offline";
        f.app->recordHistory(VoucherHistoryAction::created, vouchers(1));

        // The retry's failure code reaches the caller and the flag stays set.
        QCOMPARE(expectFailure<CloudException>(f.app->retryCloudLogs()).code(), QStringLiteral("offline"));
        QVERIFY(f.state().cloudLogPending);
        f.vault->recordFailure.reset();
        runTask(f.app->retryCloudLogs());
        // The vault counts every call: the failed record, the failed retry and the successful
        // retry.
        QCOMPARE(f.vault->records.size(), 3);
        // A retry asks the vault to flush with no new entries.
        QVERIFY(f.vault->records[2].entries.isEmpty());
        QVERIFY(!f.state().cloudLogPending);
    }

    void aFailedProxyWriteIsPendingUntilACurrentWriteSucceeds()
    {
        AppControllerFixture f;
        auto journal = serveJournal(f);
        connectProxy(f, true, true);

        // The served journal answers posts with HTTP 500.
        journal->failStatus = 500;
        f.app->recordHistory(VoucherHistoryAction::created, vouchers(3));
        QVERIFY(spinUntil([&] { return f.state().proxyJournalPending; }));
        // All three entries wait in this journal's queue.
        QCOMPARE(queuedItems(f), 3);

        // A retry's failure reaches its caller.
        QCOMPARE(expectFailure<UnifiException>(f.app->retryProxyJournal()).statusCode(), std::optional<int>(500));
        journal->failStatus.reset();
        runTask(f.app->retryProxyJournal());
        // Failed attempts are not counted; the one successful post carries all three.
        QCOMPARE(journal->posted.size(), 1);
        QCOMPARE(journal->posted[0].size(), 3);
        QCOMPARE(queuedItems(f), 0);
        QVERIFY(!f.state().proxyJournalPending);
    }

    void switchingProxySyncStopsAWriteInFlight()
    {
        AppControllerFixture f;
        auto journal = serveJournal(f);
        connectProxy(f, true, true);

        // Holds journal posts to c1 so the first write stays in flight.
        f.controller.hold("c1", "/proxy/journal");
        // 150 entries, so one post cannot take them all and a second write would have to follow.
        f.app->recordObserved(Site { "default", "Main" }, vouchers(150));
        QVERIFY(spinUntil([&] { return f.controller.waiting() == 1; }));
        // Off and on again: the setting is the same, but the write belongs to the old one.
        runTask(f.app->setProxyJournalSync(false));
        runTask(f.app->setProxyJournalSync(true));
        f.controller.release("c1", "/proxy/journal");
        // Holds again so any follow-up post would show up as waiting.
        f.controller.hold("c1", "/proxy/journal");

        // The queue falls from 150 to 50: the released post's entries are removed, and the rest
        // stays queued.
        QVERIFY(spinUntil([&] { return queuedItems(f) == 50; }));
        // Gives a stray follow-up write time to start.
        QTest::qWait(20);
        QCOMPARE(f.controller.waiting(), 0);
        QCOMPARE(journal->posted.size(), 1);
        // A write stopped by the switch is not a failure, so nothing is pending.
        QVERIFY(!f.state().proxyJournalPending);

        // The rest goes out with the next current write.
        f.controller.releaseAll();
        // The retry sends the 50 that were left.
        runTask(f.app->retryProxyJournal());
        QCOMPARE(journal->posted.size(), 2);
        QCOMPARE(journal->posted[1].size(), 50);
    }

    void aWithdrawnSiteKeepsItsEntriesQueued()
    {
        AppControllerFixture f;
        auto journal = serveJournal(f);
        // The fifth argument lists the permitted sites; the first, "a", is selected.
        connectProxy(f, true, true, false, { "a", "b" });
        QCOMPARE(f.state().selectedSite->id, QStringLiteral("a"));
        journal->failStatus = 503;
        f.app->recordHistory(VoucherHistoryAction::created, vouchers(3));
        QVERIFY(spinUntil([&] { return f.state().proxyJournalPending; }));
        journal->failStatus.reset();

        // The same proxy, journal and token now grants only the other site.
        connectProxy(f, true, false, false, { "b" });
        QVERIFY(f.state().selectedProfile()->proxySync);
        const auto failure = expectFailure<UnifiException>(f.app->retryProxyJournal());
        // The retry is refused with a policy error before anything is posted.
        QCOMPARE(failure.code(), UnifiErrorCode::proxyPolicy);
        QCOMPARE(failure.message(), QStringLiteral("Journal site no longer permitted"));
        QVERIFY(journal->posted.isEmpty());
        // The three entries for the withdrawn site stay queued.
        QCOMPARE(queuedItems(f), 3);
    }

    void setProxyJournalSyncStoresTheSwitch()
    {
        AppControllerFixture f;
        auto journal = serveJournal(f);
        connectProxy(f, true, false);
        const QString id = *f.state().selectedProfileId;

        // The store write fails, so the switch stays off.
        f.profileValues->failNext("write", "disk full");
        QCOMPARE(expectFailure<StateError>(f.app->setProxyJournalSync(true)).message(), QStringLiteral("disk full"));
        QVERIFY(!f.state().selectedProfile()->proxySync);

        runTask(f.app->setProxyJournalSync(true));
        QVERIFY(f.state().selectedProfile()->proxySync);
        QVERIFY(f.storedProfiles().first().proxySync);

        // A failing journal makes the next write pending.
        journal->failStatus = 500;
        f.app->recordHistory(VoucherHistoryAction::created, vouchers(1));
        QVERIFY(spinUntil([&] { return f.state().proxyJournalPending; }));
        // Switching sync off clears the flag, stores the switch and keeps the same profile
        // selected.
        runTask(f.app->setProxyJournalSync(false));
        QVERIFY(!f.state().proxyJournalPending);
        QVERIFY(!f.storedProfiles().first().proxySync);
        QCOMPARE(f.state().selectedProfileId, std::optional<QString>(id));
    }

    void proxySyncNeedsAnUnlinkedProfileAndAJournal_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::newRow("cloud-linked profile") << "cloud";
        QTest::newRow("no journal assigned") << "no journal";
    }
    void proxySyncNeedsAnUnlinkedProfileAndAJournal()
    {
        QFETCH(QString, setup);
        AppControllerFixture f;
        if (setup == "cloud")
            connectStored(f, cloudBinding("c-1", false));
        else
            connectProxy(f, false, false);
        // Snapshot of the profile store calls; equality afterwards shows that the request touched
        // the store not at all and raised no error.
        const QStringList calls = f.profileValues->calls;
        runTask(f.app->setProxyJournalSync(true));
        QCOMPARE(f.profileValues->calls, calls);
        QVERIFY(!f.state().selectedProfile()->proxySync);
    }

    void loadProxyJournalReadsTheAssignedJournal()
    {
        AppControllerFixture f;
        auto journal = serveJournal(f);
        // The served journal starts with three events.
        journal->addEvents(3);
        // Proxy sync is off here.
        connectProxy(f, true, false);
        // Reading needs no proxy sync: the journal belongs to the proxy, not to this device.
        const ProxyJournalPage page = runTask(f.app->loadProxyJournal(1));
        QCOMPARE(page.items.size(), 2);
        QCOMPARE(page.cursor, 3);
        // The fake records each cursor it is asked for.
        QCOMPARE(journal->reads, QList<qint64> { 1 });
    }

    void aConfigurationRefreshMakesTheJournalUnavailable()
    {
        AppControllerFixture f;
        auto journal = serveJournal(f);
        connectProxy(f, true, true);
        // Holds the configuration request so the refresh stays in progress.
        f.controller.hold("c1", "/proxy/config");
        auto refresh = f.app->refreshProxyConfiguration();
        QVERIFY(f.state().refreshingProxyConfiguration);

        // While refreshing, reading the journal fails with the same error as having no journal.
        const auto failure = expectFailure<UnifiException>(f.app->loadProxyJournal(0));
        QCOMPARE(failure.message(), QStringLiteral("Shared proxy journal unavailable"));
        // Nothing is queued or sent meanwhile either.
        f.app->recordHistory(VoucherHistoryAction::created, vouchers(1));
        runTask(f.app->retryProxyJournal());
        // Not even a queue is created for the voucher created meanwhile.
        QVERIFY(!f.journalQueues->values.contains(expectedQueueKey()));

        f.controller.releaseAll();
        // Lets the held refresh finish.
        runTask(std::move(refresh));
        QVERIFY(!f.state().refreshingProxyConfiguration);
        // The journal is empty, so the next cursor is 0.
        QCOMPARE(runTask(f.app->loadProxyJournal(0)).cursor, 0);
        // The voucher created during the refresh is never posted, even afterwards.
        QVERIFY(journal->posted.isEmpty());
    }

    void loadProxyJournalWithoutAJournalFails_data()
    {
        QTest::addColumn<QString>("setup");
        // The "none" row connects nothing at all.
        QTest::newRow("not connected") << "none";
        QTest::newRow("plain controller") << "plain";
        QTest::newRow("cloud-linked profile") << "cloud";
        QTest::newRow("no journal assigned") << "no journal";
    }
    void loadProxyJournalWithoutAJournalFails()
    {
        QFETCH(QString, setup);
        AppControllerFixture f;
        auto journal = serveJournal(f);
        if (setup == "plain")
            connectStored(f, nullptr);
        else if (setup == "cloud")
            connectStored(f, cloudBinding("c-1", false));
        else if (setup == "no journal")
            connectProxy(f, false, false);
        const auto failure = expectFailure<UnifiException>(f.app->loadProxyJournal(0));
        QCOMPARE(failure.code(), UnifiErrorCode::proxyPolicy);
        QCOMPARE(failure.message(), QStringLiteral("Shared proxy journal unavailable"));
        // No read reaches the served journal in any row.
        QVERIFY(journal->reads.isEmpty());
    }
};

// Runs the tests with a QCoreApplication, whose event loop the waits and spins above need.
QTEST_GUILESS_MAIN(AppControllerJournalTest)
#include "tst_app_controller_journal.moc"
