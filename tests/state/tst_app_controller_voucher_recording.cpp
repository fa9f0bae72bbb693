// What the voucher operations record: every listed voucher as observed, the vouchers a create
// made, the vouchers a revoke deleted, also when the operation went stale meanwhile, and nothing
// for operations that failed.

#include "state/app_controller.h"

#include "support/app_controller_fixture.h"
#include "support/journal_fixture.h"
#include "support/run_task.h"
#include "support/spin_until.h"
#include "support/voucher_replies.h"

#include <QTest>

using testsupport::AppControllerFixture;
using testsupport::cloudBinding;
using testsupport::connectStored;
using testsupport::FakeController;
using testsupport::guestVouchers;
using testsupport::listedVoucher;
using testsupport::runTask;
using testsupport::spinUntil;
using testsupport::vouchersJson;
using testsupport::vouchersPath;
using Reply = FakeController::Reply;

namespace {

// The "id" string of each journal event, in order, so event lists compare as plain string lists.
QStringList idsOf(const QList<Json>& events)
{
    QStringList ids;
    for (const Json& event : events)
        ids.append(json::fromStd(event["id"].get<std::string>()));
    return ids;
}

// The same for history entries, whose ids are already QStrings.
QStringList idsOf(const QList<VoucherHistoryEntry>& entries)
{
    QStringList ids;
    for (const VoucherHistoryEntry& entry : entries)
        ids.append(entry.id);
    return ids;
}

// The "action" of each event in order, such as observed, created or revoked, which the tests use
// to pick out records.
QStringList actionsOf(const QList<Json>& events)
{
    QStringList actions;
    for (const Json& event : events)
        actions.append(json::fromStd(event["action"].get<std::string>()));
    return actions;
}

// A cloud-linked profile with log sync on and recording on: the vault's records and the history
// show every event. The controller has the sites a ("A") and b ("B"); a is selected.
void connectRecorded(AppControllerFixture& f)
{
    // Recording into the history fake is enabled before connecting. connectStored gets the binding
    // for cloud c-1, host c1, profile id p-hotel and the two sites.
    f.history->enabled = true;
    connectStored(f, cloudBinding("c-1", true), "c1", "p-hotel", { { "a", "A" }, { "b", "B" } });
    // Selecting a fixes the site every recorded event names; events carry its display name A, not
    // the id.
    f.app->selectSite(Site { "a", "A" });
    QCOMPARE(f.state().selectedSite->id, QStringLiteral("a"));
}

} // namespace

class AppControllerVoucherRecordingTest : public QObject {
    Q_OBJECT
private slots:
    void aListingIsObservedNewestFirst()
    {
        AppControllerFixture f;
        // The listing arrives oldest first, yet the single record must list new before old.
        f.controller.on("c1", "GET", vouchersPath("a"), Reply::json(200, vouchersJson({ "old@01", "new@30" })));
        connectRecorded(f);

        runTask(f.app->loadVouchers());
        QCOMPARE(f.vault->records.size(), 1);
        const QList<Json> events = f.vault->records[0].entries;
        QCOMPARE(idsOf(events), (QStringList { "new", "old" }));
        QCOMPARE(actionsOf(events), (QStringList { "observed", "observed" }));
        QCOMPARE(json::fromStd(events[0]["site"].get<std::string>()), QStringLiteral("A"));
        // An observed listing goes to the vault records only; the local history gets no append.
        QVERIFY(f.history->appended.isEmpty());

        // An empty listing still asks the journal to deliver; a failed one records nothing.
        f.controller.on("c1", "GET", vouchersPath("a"), Reply::json(200, R"({"data":[]})"));
        runTask(f.app->loadVouchers());
        // The empty listing adds a second record that has no entries.
        QCOMPARE(f.vault->records.size(), 2);
        QVERIFY(f.vault->records[1].entries.isEmpty());
        f.controller.on("c1", "GET", vouchersPath("a"), Reply::json(500, "{}"));
        runTask(f.app->loadVouchers());
        // The 500 reply leaves the record count at two.
        QCOMPARE(f.vault->records.size(), 2);
    }

    void aListingForASiteNoLongerSelectedIsNotRecorded()
    {
        AppControllerFixture f;
        f.controller.on("c1", "GET", vouchersPath("a"), Reply::json(200, vouchersJson({ "a1" })));
        connectRecorded(f);
        // The listing for a is held so the site can change while it is in flight.
        f.controller.hold("c1", vouchersPath("a"));
        auto listing = f.app->loadVouchers();
        QVERIFY(spinUntil([&] { return f.controller.waiting() == 1; }));
        f.app->selectSite(Site { "b", "B" });
        // Once released, the reply belongs to a site no longer selected, so the vault gets no
        // record at all.
        f.controller.releaseAll();
        runTask(std::move(listing));
        QVERIFY(f.vault->records.isEmpty());
    }

    void aCreateRecordsTheVouchersItMade_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("listing");
        QTest::addColumn<QStringList>("expected");
        // This row takes the ids straight from the POST reply, and no GET listing is registered.
        QTest::newRow("the reply's vouchers")
            << vouchersJson({ "n1", "n2" }) << QByteArray() << QStringList { "n1", "n2" };
        // With codes left out of the reply (false), the created vouchers are matched in a GET
        // listing. For a count of two, the two newest are taken, newest then newer, and old is
        // left out.
        QTest::newRow("a reply without codes: the matched listing")
            << vouchersJson({ "x1", "x2" }, false) << vouchersJson({ "old@01", "newest@40", "newer@30" })
            << QStringList { "newest", "newer" };
    }
    void aCreateRecordsTheVouchersItMade()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, listing);
        QFETCH(QStringList, expected);
        AppControllerFixture f;
        f.controller.on("c1", "POST", vouchersPath("a"), Reply::json(200, reply));
        if (!listing.isEmpty())
            f.controller.on("c1", "GET", vouchersPath("a"), Reply::json(200, listing));
        connectRecorded(f);

        // The expected record holds one created event per id. The history gets one append whose
        // first entry has the fixture's code (id plus -code), site A and 60 minutes.
        QVERIFY(runTask(f.app->createVoucher(guestVouchers(2))));
        QCOMPARE(f.vault->records.size(), 1);
        QCOMPARE(idsOf(f.vault->records[0].entries), expected);
        QCOMPARE(actionsOf(f.vault->records[0].entries), QStringList(expected.size(), "created"));
        QCOMPARE(f.history->appended.size(), 1);
        QCOMPARE(idsOf(f.history->appended[0]), expected);
        QCOMPARE(f.history->appended[0][0].code, expected[0] + "-code");
        QCOMPARE(f.history->appended[0][0].site, std::optional<QString>("A"));
        QCOMPARE(f.history->appended[0][0].minutes, std::optional<qint64>(60));
    }

    void aCreateThatFailedRecordsNothing_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("refused") << "refused";
        QTest::newRow("nothing created") << "empty";
    }
    void aCreateThatFailedRecordsNothing()
    {
        QFETCH(QString, situation);
        AppControllerFixture f;
        if (situation == "refused")
            f.controller.on("c1", "POST", vouchersPath("a"), Reply::json(500, "{}"));
        else
            f.controller.on("c1", vouchersPath("a"), Reply::json(200, R"({"data":[]})"));
        connectRecorded(f);
        runTask(f.app->createVoucher(guestVouchers(1)));
        // A short wait lets any recording that would run after the create returns happen before
        // the checks.
        QTest::qWait(10);
        QVERIFY(f.history->appended.isEmpty());
        // Observed events from listings may be recorded; only created events are ruled out.
        for (const auto& record : std::as_const(f.vault->records))
            QVERIFY(!actionsOf(record.entries).contains("created"));
    }

    // The controller made the vouchers: they reach the history and the journal as routed when the
    // create started, though the screen moved on and does not show them. (A disconnect or another
    // connection aborts the request, so the create's outcome is unknown then and nothing is recorded.)
    void aCreateThatWentStaleIsStillRecorded()
    {
        AppControllerFixture f;
        f.controller.on("c1", "POST", vouchersPath("a"), Reply::json(200, vouchersJson({ "n1" })));
        connectRecorded(f);
        // The binding in effect when the create starts. Records of created events must point at
        // this very object, not at whatever is current later.
        const auto binding = f.state().selectedProfile()->cloud;
        f.controller.hold("c1", vouchersPath("a"));
        auto create = f.app->createVoucher(guestVouchers(1));
        QVERIFY(spinUntil([&] { return f.controller.waiting() == 1; }));
        // Switching the site while the POST is held makes the create stale, so it returns nullopt
        // below.
        f.app->selectSite(Site { "b", "B" });
        f.controller.releaseAll();
        QCOMPARE(runTask(std::move(create)), std::nullopt);

        // History recording finishes after the create returns, so the test spins until the append
        // arrives.
        QVERIFY(spinUntil([&] { return f.history->appended.size() == 1; }));
        QCOMPARE(idsOf(f.history->appended[0]), QStringList { "n1" });
        QCOMPARE(f.history->appended[0][0].site, std::optional<QString>("A"));
        // The entry carries the name of the profile the create ran under.
        QCOMPARE(f.history->appended[0][0].profile, std::optional<QString>("Hotel Aurora"));
        QStringList created;
        for (const auto& record : std::as_const(f.vault->records)) {
            if (actionsOf(record.entries).contains("created")) {
                QCOMPARE(record.binding.get(), binding.get());
                created += idsOf(record.entries);
            }
        }
        QCOMPARE(created, QStringList { "n1" });
        // The screen's created list stays empty because the result was stale.
        QVERIFY(f.state().created.isEmpty());
    }

    // A profile switch between two deletions ends the bulk revoke, but what it deleted before is
    // recorded under the profile and site it was done for.
    void aBulkRevokeInterruptedByAProfileSwitchRecordsWhatItDeleted()
    {
        AppControllerFixture f;
        for (const QString id : { "v1", "v2", "v3" })
            f.controller.on("c1", vouchersPath("a") + "/" + id, Reply::json(200, "{}"));
        connectRecorded(f);
        // Holding v2's DELETE gives a point between the first and second deletion where the
        // profile can switch.
        f.controller.hold("c1", vouchersPath("a") + "/v2");
        bool done = false;
        // A detached coroutine runs the bulk revoke; done is set once revokeVouchers returns.
        [](std::shared_ptr<AppController> app, bool* done) -> QCoro::Task<void> {
            const QList<Voucher> chosen { listedVoucher("v1"), listedVoucher("v2"), listedVoucher("v3") };
            co_await app->revokeVouchers(chosen);
            *done = true;
        }(f.app, &done);
        QVERIFY(spinUntil([&] { return f.controller.waiting() == 1; }));
        // Connecting another stored profile while v2 is held ends the bulk revoke.
        connectStored(f, cloudBinding("c-2", true), "c2", "p-other");
        QCOMPARE(f.state().selectedProfileId, std::optional<QString>("p-other"));
        f.controller.releaseAll();
        QVERIFY(spinUntil([&] { return done; }));

        QVERIFY(spinUntil([&] { return f.history->appended.size() == 1; }));
        // Only the prefix v1 and the absence of v3 are checked, since v2's outcome depends on when
        // the switch is noticed.
        QVERIFY(idsOf(f.history->appended[0]).startsWith("v1"));
        QVERIFY(!idsOf(f.history->appended[0]).contains("v3"));
        QCOMPARE(f.history->appended[0][0].site, std::optional<QString>("A"));
        QStringList revoked;
        for (const auto& record : std::as_const(f.vault->records)) {
            if (actionsOf(record.entries).contains("revoked")) {
                // Every revoked record stays under c-1, the binding of the profile the deletions
                // were done for.
                QCOMPARE(record.binding->id, QStringLiteral("c-1"));
                revoked += idsOf(record.entries);
            }
        }
        // The vault and the history must agree on exactly which ids were revoked.
        QCOMPARE(revoked, idsOf(f.history->appended[0]));
    }

    void revokingRecordsTheVouchersDeleted()
    {
        AppControllerFixture f;
        for (const QString id : { "v1", "v2", "v4" })
            f.controller.on("c1", vouchersPath("a") + "/" + id, Reply::json(200, "{}"));
        // v3 and v9 are refused with 500.
        f.controller.on("c1", vouchersPath("a") + "/v3", Reply::json(500, "{}"));
        f.controller.on("c1", vouchersPath("a") + "/v9", Reply::json(500, "{}"));
        // The listing the bulk revoke reloads after its failure.
        f.controller.on("c1", "GET", vouchersPath("a"), Reply::json(200, vouchersJson({ "v3", "v4" })));
        connectRecorded(f);

        // A single successful revoke gives one history append with action revoked and one revoked
        // vault event.
        QVERIFY(runTask(f.app->revokeVoucher(listedVoucher("v1"))));
        QCOMPARE(f.history->appended.size(), 1);
        QCOMPARE(idsOf(f.history->appended[0]), QStringList { "v1" });
        QCOMPARE(f.history->appended[0][0].action, VoucherHistoryAction::revoked);
        QCOMPARE(actionsOf(f.vault->records[0].entries), QStringList { "revoked" });

        // A refused deletion records nothing.
        QVERIFY(!runTask(f.app->revokeVoucher(listedVoucher("v9"))));
        QCOMPARE(f.history->appended.size(), 1);

        // Several: those deleted before the one that failed are recorded, the rest not.
        runTask(f.app->revokeVouchers({ listedVoucher("v2"), listedVoucher("v3"), listedVoucher("v4") }));
        // v3 fails, so v4 is never tried and only v2 is appended.
        QCOMPARE(f.history->appended.size(), 2);
        QCOMPARE(idsOf(f.history->appended[1]), QStringList { "v2" });
        QStringList revoked;
        for (const auto& record : std::as_const(f.vault->records)) {
            if (actionsOf(record.entries).contains("revoked"))
                revoked += idsOf(record.entries);
        }
        // Across all records, the revoked ids are exactly v1 and v2: nothing for v9, v3 or v4.
        QCOMPARE(revoked, (QStringList { "v1", "v2" }));
    }
};

QTEST_GUILESS_MAIN(AppControllerVoucherRecordingTest)
#include "tst_app_controller_voucher_recording.moc"
