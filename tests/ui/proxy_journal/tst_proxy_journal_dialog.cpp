/*
 * Drives the proxy journal dialog against a fake proxy journal and checks how it pages through the
 * journal, what it shows, and how refresh, failures and closing behave. The Dialog rig connects
 * through the proxy with automatic sync on or off. It opens the dialog by spawning
 * showProxyJournal on the frame and offers probes for the status text, the row count, the top
 * row's key, whether refresh is enabled and whether the progress bar is visible. Tests read the
 * fake's reads list, which holds the cursor of each page it answered, and the controller's request
 * log to count every attempt. With sync off the dialog reads the whole journal itself; with sync
 * on its rows follow the poller's state.
 */
#include "async/spawn.h"
#include "support/spin_until.h"
#include "support/ui/proxy_journal_rig.h"
#include "support/ui/screenshots.h"
#include "ui/cloud/journal/voucher_journal_list.h"
#include "ui/cloud/journal/voucher_journal_model.h"
#include "ui/proxy_journal/proxy_journal_dialog.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_progress_bar.h"

#include <QTest>

using namespace testsupport;

namespace {

// Expected status text while automatic sync is off, once a manual read has finished.
const QString manual = QStringLiteral("Automatic sync is off · this is a manual snapshot");
// Expected status text after a read fails with a server error; the rows already shown stay.
const QString offline
    = QStringLiteral("Proxy journal could not be synchronized. Queued entries remain encrypted on this device.");
// Expected status text with sync on after a pass succeeds.
const QString synced = QStringLiteral("Proxy journal is up to date.");
// Expected status text after the proxy answers a read with 403.
const QString denied = QStringLiteral("Journal access denied. Check your proxy token permissions and retry.");
// Path the controller holds so the first journal read stays pending.
const QString journalPath = QStringLiteral("/proxy/journal");

// Connected through the proxy that assigns the journal, with the journal dialog over the window.
struct Dialog : ProxyJournalRig {
    // proxySync picks between the dialog reading the journal itself (false) and the poller owning
    // the rows (true).
    explicit Dialog(bool proxySync) { connectProxy(f.core, true, proxySync); }

    // Shows the window at 900×900 only if it is not visible yet, then starts the dialog as a
    // spawned task without awaiting it; the result is true once the status label exists, false if
    // showing the window failed or the label never appeared.
    bool openDialog()
    {
        if (!window()->isVisible() && !f.show(QSize(900, 900)))
            return false;
        spawn(showProxyJournal(f.frame()), "the test's proxy journal");
        return waitForKey(window(), QStringLiteral("proxy-journal-dialog-status")) != nullptr;
    }
    // Null once the dialog has closed, so every probe below returns empty, -1 or false after close
    // instead of dereferencing it.
    ProxyJournalDialog* dialog() const { return window()->findChild<ProxyJournalDialog*>(); }
    QString status() const
    {
        auto* label = qobject_cast<KitLabel*>(key("proxy-journal-dialog-status"));
        return label ? label->text() : QString();
    }
    VoucherJournalList* list() const { return dialog() ? dialog()->findChild<VoucherJournalList*>() : nullptr; }
    // -1 tells a missing list apart from an empty one.
    int rows() const { return list() ? list()->journalModel()->rowCount() : -1; }
    // Key of the row at index 0, which the tests expect to be the newest event.
    QString topRow() const { return rows() > 0 ? list()->journalModel()->key(0) : QString(); }
    // The tests use an enabled refresh button as the sign that no read is in flight and loading
    // has finished.
    bool loaded() const { return key("proxy-journal-refresh") && key("proxy-journal-refresh")->isEnabled(); }
    bool barShown() const
    {
        auto* bar = dialog() ? dialog()->findChild<KitProgressBar*>() : nullptr;
        return bar && bar->isVisible();
    }
    bool close()
    {
        auto* dialogNow = dialog();
        // Taps the last KitButton found in the dialog and then waits until no dialog is left in
        // the window.
        return dialogNow && tap(dialogNow->findChildren<KitButton*>().last())
            && spinUntil([&] { return !dialog(); });
    }
};

} // namespace

class ProxyJournalDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Pages hold 100 events: 250 events need reads at 0, 100 and 200, and with exactly 200 the
    // read at 200 still happens and returns an empty page.
    void withSyncOffTheWholeJournalIsReadOnce_data()
    {
        QTest::addColumn<int>("events");
        QTest::addColumn<QList<qint64>>("reads");
        QTest::newRow("250 events") << 250 << QList<qint64> { 0, 100, 200 };
        QTest::newRow("200 events: the last page is empty") << 200 << QList<qint64> { 0, 100, 200 };
    }
    void withSyncOffTheWholeJournalIsReadOnce()
    {
        QFETCH(int, events);
        QFETCH(QList<qint64>, reads);
        // With sync off, opening reads every page once in order, shows all events newest first and
        // hides the progress bar afterwards.
        Dialog d(false);
        d.journal->addEvents(events);
        QVERIFY(d.openDialog());
        QVERIFY(spinUntil([&] { return d.loaded(); }));
        QCOMPARE(d.journal->reads, reads);
        QCOMPARE(d.rows(), events);
        // The last event is on top.
        QCOMPARE(d.topRow(), QStringLiteral("journal-other-%1").arg(events));
        QCOMPARE(d.status(), manual);
        QVERIFY(!d.barShown());
        // An event without a code shows an empty code above its one line.
        const VoucherJournalEntry& top = d.list()->journalModel()->row(0);
        QCOMPARE(top.code, QString());
        QCOMPARE(top.lines, QStringList { "Created · 2026-03-01T11:00:00 UTC" });
    }

    void anEmptyJournalSaysSo()
    {
        Dialog d(false);
        QVERIFY(d.openDialog());
        QVERIFY(spinUntil([&] { return d.loaded(); }));
        // Even an empty journal costs one read, at 0.
        QCOMPARE(d.journal->reads, QList<qint64> { 0 });
        QCOMPARE(d.text("proxy-journal-empty"), QStringLiteral("No entries yet"));
        QVERIFY(!d.shown("proxy-journal-entries"));
    }

    void aFailedReadKeepsTheRowsAndRefreshReadsFromTheStart()
    {
        Dialog d(false);
        d.journal->addEvents(3);
        // A fourth event with a code, appended after the three generated ones so it is the newest
        // and lands on top.
        Json coded = Json::object();
        coded["id"] = "v-lobby";
        coded["action"] = "revoked";
        coded["at"] = "2026-03-01T12:30:00Z";
        coded["code"] = "0123456789";
        d.journal->events.append(coded);
        QVERIFY(d.openDialog());
        QVERIFY(spinUntil([&] { return d.loaded() && d.rows() == 4; }));
        QCOMPARE(d.list()->journalModel()->row(0).code, QStringLiteral("0123456789"));
        grabTo(d.window(), QStringLiteral("proxy-journal-dialog"));

        // The fake proxy logs the reads it answers, not the ones it refuses.
        d.journal->failStatus = 500;
        // The controller's request log also counts refused attempts, so it shows that the failing
        // refresh really asked the proxy.
        const qsizetype requests = d.f.core.controller.requests.filter("/proxy/journal").size();
        QVERIFY(tapKey(d.window(), "proxy-journal-refresh"));
        QVERIFY(spinUntil([&] { return d.status() == offline && d.loaded(); }));
        QCOMPARE(d.f.core.controller.requests.filter("/proxy/journal").size(), requests + 1);
        // The failed refresh keeps the four rows already shown.
        QCOMPARE(d.rows(), 4);

        d.journal->failStatus.reset();
        d.journal->addEvents(1);
        QVERIFY(tapKey(d.window(), "proxy-journal-refresh"));
        QVERIFY(spinUntil([&] { return d.status() == manual && d.rows() == 5; }));
        // Both answered reads start at 0, the opening one and the second refresh; the refused
        // attempt in between is absent.
        QCOMPARE(d.journal->reads, (QList<qint64> { 0, 0 }));
    }

    void aHeldReadDisablesRefreshAndClosingStopsTheRead()
    {
        Dialog d(false);
        d.journal->addEvents(250);
        // Holds the first journal request at the controller so the first page stays unanswered.
        d.f.core.controller.hold("c1", journalPath);
        QVERIFY(d.openDialog());
        // waiting() reaching 1 means the held request is the one pending.
        QVERIFY(spinUntil([&] { return d.f.core.controller.waiting() == 1; }));
        QVERIFY(!d.key("proxy-journal-refresh")->isEnabled());
        QVERIFY(d.barShown());
        QVERIFY(d.close());

        // The first page answers after the close: nothing more is asked for.
        d.f.core.controller.release("c1", journalPath);
        QVERIFY(spinUntil([&] { return !d.journal->reads.isEmpty(); }));
        // Gives any follow-up page request time to go out before checking that none did.
        QTest::qWait(50);
        // Only the first page was answered; with 250 events a running read would have gone on to
        // 100 and 200.
        QCOMPARE(d.journal->reads, QList<qint64> { 0 });
    }

    void aLongJournalKeepsItsNewestEntries()
    {
        Dialog d(false);
        // 10050 events at 100 per page make 101 reads, the last at 10000; the list keeps 10000
        // rows, so row 9999 holds event 10050 − 9999 = 51 and events 1 to 50 are dropped.
        d.journal->addEvents(10050);
        QVERIFY(d.openDialog());
        // Thirty seconds, since over a hundred pages are read.
        QVERIFY(spinUntil([&] { return d.loaded(); }, 30000));
        QCOMPARE(d.journal->reads.size(), 101);
        QCOMPARE(d.journal->reads.last(), qint64(10000));
        QCOMPARE(d.rows(), 10000);
        QCOMPARE(d.topRow(), QStringLiteral("journal-other-10050"));
        QCOMPARE(d.list()->journalModel()->key(9999), QStringLiteral("journal-other-51"));
    }

    void withSyncOnTheRowsAreThePollersAndOpeningRunsAPass()
    {
        Dialog d(true);
        d.journal->addEvents(5);
        // With sync on, the poller's own first pass reads from 0 and takes the five events.
        QVERIFY(d.pollerReaches(CloudSyncPhase::synced));
        QCOMPARE(d.journal->reads, QList<qint64> { 0 });

        d.journal->addEvents(2);
        QVERIFY(d.openDialog());
        // Opening the dialog causes exactly one more read.
        QVERIFY(spinUntil([&] { return d.journal->reads.size() == 2 && d.loaded(); }));
        // One pass, after the last cursor.
        QCOMPARE(d.journal->reads.last(), qint64(5));
        // The dialog's seven rows match the poller's seven journal entries.
        QCOMPARE(d.poller().state().journal.size(), 7);
        QCOMPARE(d.rows(), 7);
        QCOMPARE(d.topRow(), QStringLiteral("journal-other-7"));
        QCOMPARE(d.status(), synced);

        // A refusal blocks the poller; the refresh lifts the block, asks again and shows it.
        d.journal->failStatus = 403;
        QVERIFY(tapKey(d.window(), "proxy-journal-refresh"));
        QVERIFY(spinUntil([&] { return d.status() == denied && d.loaded(); }));
        // The refused refresh keeps the seven rows.
        QCOMPARE(d.rows(), 7);
        d.journal->failStatus.reset();
        QVERIFY(tapKey(d.window(), "proxy-journal-refresh"));
        QVERIFY(spinUntil([&] { return d.status() == synced && d.loaded(); }));
    }
};

QTEST_MAIN(ProxyJournalDialogTest)
#include "tst_proxy_journal_dialog.moc"
