/*
 * Tests the cloud journal dialog, which lists vouchers from a profile's event journal, newest
 * first. The rows come either from a manual snapshot or live, through the sync engine or the
 * dialog's own stream. A JournalDialog rig owns and selects a profile, may turn on log sync, posts
 * events through the vault, opens the dialog, and reads its status, rows, progress bar, switch and
 * armed retry timers. Tests hold or fail the pages and stream routes of the fake service and
 * report app pauses and resumes. This checks loading, refusal, back-off, pausing and late answers.
 */
#include "async/spawn.h"
#include "cloud/cloud_vault.h"
#include "state/cloud_sync_controller.h"
#include "support/spin_until.h"
#include "support/ui/cloud_ui_rig.h"
#include "support/ui/row_edge.h"
#include "support/ui/screenshots.h"
#include "support/ui/ui_finder.h"
#include "ui/cloud/journal/cloud_journal_dialog.h"
#include "ui/cloud/journal/voucher_journal_list.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_progress_bar.h"
#include "ui/widgets/kit_switch.h"
#include "ui/widgets/theme_holder.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// Route keys by which the fake service counts, holds and fails the journal reads and the stream.
const QString pagesRoute = QStringLiteral("GET /v1/profiles/{id}/events");
const QString streamRoute = QStringLiteral("GET /v1/profiles/{id}/events/stream");
// The English status lines the tests expect for the manual and the live mode.
const QString manual = QStringLiteral("Automatic sync is off · this is a manual snapshot");
const QString live = QStringLiteral("Live · updates usually arrive within about one second");

// One journal event: when it happened, what was done, and to which voucher id and code.
Json voucherEvent(const char* action, const char* id, const char* code, const char* at)
{
    return Json { { "at", at }, { "action", action }, { "id", id }, { "code", code } };
}

// This device's own "Cafe" on the service, selected, with the journal dialog opened over it.
struct JournalDialog {
    // With engine false, the sync-enabled provider is overridden before the profile is owned, so
    // the live rows come from the dialog's own stream. With syncLogs true, log sync is turned on
    // before the dialog opens.
    explicit JournalDialog(bool syncLogs, bool engine = true)
    {
        if (!engine)
            rig.f.registry.overrideWithValue(cloudSyncEnabledProvider, std::make_shared<bool>(false));
        owned = rig.ownHere();
        rig.select(owned.id);
        if (syncLogs)
            runTask(rig.f.app().setCloudLogSync(true));
    }

    std::shared_ptr<const CloudProfileBinding> binding() const { return rig.f.state().selectedProfile()->cloud; }

    // Events posted to the profile's journal, as any device of it would.
    void record(const QList<Json>& events)
    {
        // Posts through a copy of the binding with syncLogs on, so events are recorded even when
        // this device has log sync off.
        const auto on = std::make_shared<const CloudProfileBinding>(owned.cloud->copyWith({ .syncLogs = true }));
        runTask(rig.vault->record(on, events));
    }

    bool open()
    {
        if (!rig.f.window()->isVisible() && !rig.f.show(QSize(900, 900)))
            return false;
        // Spawned and not awaited, so the test keeps control while the dialog runs.
        spawn(showCloudJournal(rig.f.frame(), binding()), "the test's journal");
        // The status label is the key waited for because the tests read it while loading, after a
        // failure and once listed.
        return waitForKey(rig.f.window(), QStringLiteral("cloud-journal-status")) != nullptr;
    }

    QWidget* key(const char* name) const { return byKey(rig.f.window(), QString::fromLatin1(name)); }
    QString status() const
    {
        auto* label = qobject_cast<KitLabel*>(key("cloud-journal-status"));
        return label ? label->text() : QString();
    }
    VoucherJournalList* list() const { return qobject_cast<VoucherJournalList*>(key("cloud-journal-entries")); }
    // Empty while no list is shown, so a wait on the row count can start before the list exists.
    QStringList rows() const { return list() ? list()->itemKeys() : QStringList(); }
    bool barShown() const
    {
        auto* dialog = rig.f.window()->findChild<CloudJournalDialog*>();
        // Looks only under the journal dialog, so a progress bar elsewhere in the window cannot
        // answer.
        auto* bar = dialog ? dialog->findChild<KitProgressBar*>() : nullptr;
        return bar && bar->isVisible();
    }
    KitSwitch* toggle() const { return qobject_cast<KitSwitch*>(key("cloud-journal-sync")); }
    // The retry timers the dialog armed and did not cancel, by period.
    QList<std::chrono::milliseconds> armedRetries() const
    {
        QList<std::chrono::milliseconds> periods;
        // running lists the fixture's view timers that were started and not cancelled.
        for (const auto& timer : rig.f.viewTimers.running())
            periods.append(timer->period);
        return periods;
    }
    void tickRetry()
    {
        rig.f.viewTimers.tick();
        // Lets the work that the tick queued run before the test checks the result.
        QCoreApplication::processEvents();
    }
    QString cloudId() const { return owned.cloud->id; }

    CloudUiRig rig;
    Profile owned;
};

} // namespace

class CloudJournalDialogTest : public QObject {
    Q_OBJECT
private slots:
    void aSnapshotShowsTheNewestVoucherFirst()
    {
        JournalDialog d(false);
        // Three events on two vouchers; rows are keyed journal-<id> and ordered by each voucher's
        // latest event.
        d.record({ voucherEvent("created", "v1", "11111", "2025-03-01T10:00:00Z"),
            voucherEvent("created", "v2", "22222", "2025-03-01T11:00:00Z"),
            voucherEvent("revoked", "v1", "11111", "2025-03-01T12:00:00Z") });
        QVERIFY(d.open());
        QVERIFY(spinUntil([&] { return d.rows().size() == 2; }));
        // v1 was touched last, by its revocation.
        QCOMPARE(d.rows(), (QStringList { "journal-v1", "journal-v2" }));
        // With log sync off, the dialog shows a manual snapshot, no bar and an enabled refresh.
        QCOMPARE(d.status(), manual);
        QVERIFY(!d.barShown());
        QVERIFY(d.key("cloud-journal-refresh")->isEnabled());
        grabTo(d.rig.f.window(), QStringLiteral("cloud-journal"));

        // A row's code opens selected in a read-only field, for copying.
        QVERIFY(tapKey(d.rig.f.window(), "journal-v2"));
        auto* field = qobject_cast<QLineEdit*>(waitForKey(d.rig.f.window(), "journal-code-field"));
        QVERIFY(field);
        QVERIFY(field->isReadOnly());
        // The field opens with the whole code selected.
        QCOMPARE(field->selectedText(), QStringLiteral("22222"));
    }

    // Tab into the list rings its first row, also while the code field the row opens holds the
    // focus; the keyboard moves the ring, a click takes it away.
    void theKeyboardsRowShowsTheFocusRing()
    {
        JournalDialog d(false);
        d.record({ voucherEvent("created", "v1", "11111", "2025-03-01T10:00:00Z"),
            voucherEvent("created", "v2", "22222", "2025-03-01T11:00:00Z") });
        QVERIFY(d.open());
        QVERIFY(spinUntil([&] { return d.rows().size() == 2; }));
        VoucherJournalList* list = d.list();
        const QColor ring = ThemeHolder::of(list).ring;
        const auto edge = [&](int row) { return rowEdgeColour(list, row); };
        // No ring before the list has focus.
        QVERIFY(edge(0) != ring);

        // Tab focus makes the first row current and rings it.
        list->setFocus(Qt::TabFocusReason);
        QCOMPARE(list->currentIndex().row(), 0);
        QCOMPARE(edge(0), ring);
        grabTo(d.rig.f.window(), QStringLiteral("cloud-journal-focus"));
        // The focused widget may be the code field that the current row opened; the key still
        // moves the list's current row.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), 1);
        QCOMPARE(edge(1), ring);
        QVERIFY(edge(0) != ring);

        // v2 was touched last, so it is the first row.
        QVERIFY(tapKey(d.rig.f.window(), "journal-v2"));
        // A click makes the tapped row current but shows no ring.
        QVERIFY(spinUntil([&] { return list->currentIndex().row() == 0; }));
        QVERIFY(edge(0) != ring);
    }

    // Enter on the keyboard's row opens its code as a click does, and leaves it open.
    void enterOpensTheKeyboardsRowsCode_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }
    void enterOpensTheKeyboardsRowsCode()
    {
        QFETCH(int, key);
        JournalDialog d(false);
        d.record({ voucherEvent("created", "v1", "11111", "2025-03-01T10:00:00Z"),
            voucherEvent("created", "v2", "22222", "2025-03-01T11:00:00Z") });
        QVERIFY(d.open());
        QVERIFY(spinUntil([&] { return d.rows().size() == 2; }));
        VoucherJournalList* list = d.list();
        list->setFocus(Qt::TabFocusReason);
        // Moving down to a row opens that row's code field, as the check below shows.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), 1);
        const auto field = [&] { return qobject_cast<QLineEdit*>(byKey(d.rig.f.window(), "journal-code-field")); };
        // Esc closes the field the row opened; the row stays current.
        QVERIFY(field());
        QTest::keyClick(field(), Qt::Key_Escape);
        QVERIFY(spinUntil([&] { return !field(); }));
        QVERIFY(list->hasFocus());
        QCOMPARE(list->currentIndex().row(), 1);

        // The second row is v1, the older event, so its code 11111 is expected.
        QTest::keyClick(list, Qt::Key(key));
        QVERIFY(spinUntil([&] { return field() != nullptr; }));
        QCOMPARE(field()->selectedText(), QStringLiteral("11111"));
        field()->deselect();
        // Enter inside the open field selects the code again and keeps the field open.
        QTest::keyClick(field(), Qt::Key(key));
        QCoreApplication::processEvents();
        QVERIFY(field());
        QCOMPARE(field()->selectedText(), QStringLiteral("11111"));
    }

    // A held read keeps the dialog loading: loading status, bar shown, refresh disabled, close
    // still enabled.
    void aHeldReadDisablesRefreshAndCloseStillCloses()
    {
        JournalDialog d(false);
        d.rig.service.hold(pagesRoute);
        QVERIFY(d.open());
        QVERIFY(spinUntil([&] { return d.rig.service.heldCount(pagesRoute) == 1; }));
        QCOMPARE(d.status(), QStringLiteral("Loading encrypted journal…"));
        QVERIFY(d.barShown());
        QVERIFY(!d.key("cloud-journal-refresh")->isEnabled());
        auto* dialog = d.rig.f.window()->findChild<CloudJournalDialog*>();
        // The close button is taken as the dialog's last KitButton.
        auto* close = dialog->findChildren<KitButton*>().last();
        QVERIFY(close->isEnabled());
        QVERIFY(tap(close));
        QVERIFY(spinUntil([&] { return !d.rig.f.window()->findChild<CloudJournalDialog*>(); }));
        // The read answered after the close changes nothing and breaks nothing.
        d.rig.service.release(pagesRoute);
        QTest::qWait(50);
    }

    // A 403 on the read gives the revoked text and arms no retry; refresh then sends one more
    // read, which succeeds.
    void aRefusedReadIsDeniedAndRefreshReadsAgain()
    {
        JournalDialog d(false);
        d.rig.service.fail(pagesRoute, FakeCloudService::status(403), 1);
        QVERIFY(d.open());
        QVERIFY(spinUntil(
            [&] { return d.status() == QStringLiteral("Cloud access is unavailable or was revoked. Contact the owner."); }));
        const int reads = d.rig.service.count(pagesRoute);
        QVERIFY(d.armedRetries().isEmpty());
        QVERIFY(tapKey(d.rig.f.window(), "cloud-journal-refresh"));
        QVERIFY(spinUntil([&] { return d.status() == manual; }));
        QCOMPARE(d.rig.service.count(pagesRoute), reads + 1);
    }

    // With log sync on, rows follow the sync engine. Turning the switch off clears syncLogs in the
    // binding and in every stored profile and switches to manual mode, while the rows already
    // shown stay.
    void liveRowsFollowTheEngineAndTheSwitchKeepsThem()
    {
        JournalDialog d(true);
        d.record({ voucherEvent("created", "v1", "11111", "2025-03-01T10:00:00Z") });
        QVERIFY(d.open());
        QVERIFY(spinUntil([&] { return d.rig.sync().state().phase == CloudSyncPhase::synced; }));
        QVERIFY(spinUntil([&] { return d.rows() == QStringList { "journal-v1" }; }));
        QCOMPARE(d.status(), live);
        QVERIFY(d.toggle()->value());

        // Another device's event reaches this one through the engine's stream.
        d.record({ voucherEvent("created", "v2", "22222", "2025-03-01T11:00:00Z") });
        QVERIFY(spinUntil([&] { return d.rows() == QStringList({ "journal-v2", "journal-v1" }); }));

        QVERIFY(tap(d.toggle()));
        QVERIFY(spinUntil([&] { return !d.binding()->syncLogs; }));
        // The stored profiles are checked as well, so the flag must be off in what core keeps, not
        // only in the selected binding.
        const QList<Profile> stored = d.rig.f.core.storedProfiles();
        QVERIFY(std::none_of(stored.cbegin(), stored.cend(), [](const Profile& p) { return p.cloud && p.cloud->syncLogs; }));
        QVERIFY(spinUntil([&] { return d.status() == manual; }));
        QVERIFY(!d.toggle()->value());
        QCOMPARE(d.rows(), QStringList({ "journal-v2", "journal-v1" }));
    }

    // A 503 arms retries whose period doubles from 2000 ms; a 403 arms none.
    void theOwnStreamRetriesWithABackOff_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<int>>("retries");
        QTest::newRow("an unavailable service") << 503 << QList<int> { 2000, 4000, 8000 };
        QTest::newRow("a refusal") << 403 << QList<int> {};
    }
    void theOwnStreamRetriesWithABackOff()
    {
        QFETCH(int, status);
        QFETCH(QList<int>, retries);
        JournalDialog d(true, false);
        // Every request on the dialog's own stream answers with this status.
        d.rig.service.streamOptions.status = status;
        QVERIFY(d.open());
        if (retries.isEmpty()) {
            QVERIFY(spinUntil([&] {
                return d.status() == QStringLiteral("Cloud access is unavailable or was revoked. Contact the owner.");
            }));
            QTest::qWait(50);
            QVERIFY(d.armedRetries().isEmpty());
            return;
        }
        // Each round expects one timer with the next period and the reconnecting status. The tick
        // clears the timer and sends exactly one more stream request, for example 2000, then 4000,
        // then 8000 ms.
        for (const int period : retries) {
            QVERIFY(spinUntil([&] { return d.armedRetries().size() == 1; }));
            QCOMPARE(d.armedRetries().first(), std::chrono::milliseconds(period));
            QCOMPARE(d.status(), QStringLiteral("Connection interrupted · reconnecting and catching up…"));
            const int streams = d.rig.service.count(streamRoute);
            d.tickRetry();
            QVERIFY(d.armedRetries().isEmpty());
            QVERIFY(spinUntil([&] { return d.rig.service.count(streamRoute) == streams + 1; }));
        }
    }

    void aDeliveryResetsTheBackOffAndAPauseStopsTheStream()
    {
        JournalDialog d(true, false);
        d.rig.service.streamOptions.status = 503;
        QVERIFY(d.open());
        QVERIFY(spinUntil([&] { return d.armedRetries().size() == 1; }));
        d.tickRetry();
        QVERIFY(spinUntil([&] { return d.armedRetries().size() == 1; }));
        // After the second failure the period has doubled from 2000 to 4000 ms.
        QCOMPARE(d.armedRetries().first(), 4000ms);

        // The stream now succeeds and has an event waiting, so the reconnect delivers it.
        d.rig.service.streamOptions.status = 200;
        d.record({ voucherEvent("created", "v1", "11111", "2025-03-01T10:00:00Z") });
        d.tickRetry();
        QVERIFY(spinUntil([&] { return d.rig.service.openStreamCount(d.cloudId()) == 1; }));
        QVERIFY(spinUntil([&] { return d.rows() == QStringList { "journal-v1" }; }));
        QCOMPARE(d.status(), live);
        // Every reconnect delivers first, which resets the back-off.
        d.rig.service.closeStreams(d.cloudId());
        QVERIFY(spinUntil([&] { return d.armedRetries().size() == 1; }));
        // After a delivery, the next failure starts again at 2000 ms instead of 8000.
        QCOMPARE(d.armedRetries().first(), 2000ms);
        d.tickRetry();
        QVERIFY(spinUntil([&] { return d.rig.service.openStreamCount(d.cloudId()) == 1; }));

        // A pause closes the stream and cancels the retry timers; a resume opens the stream again.
        d.rig.f.core.lifecycle->report(AppLifecycle::State::paused);
        QVERIFY(spinUntil([&] { return d.rig.service.openStreamCount(d.cloudId()) == 0; }));
        QVERIFY(d.armedRetries().isEmpty());
        // The rows stay through the pause.
        QCOMPARE(d.rows(), QStringList { "journal-v1" });
        d.rig.f.core.lifecycle->report(AppLifecycle::State::resumed);
        QVERIFY(spinUntil([&] { return d.rig.service.openStreamCount(d.cloudId()) == 1; }));
    }

    void aReadHeldAcrossPauseAndResumeLosesToTheNewRead()
    {
        JournalDialog d(true, false);
        // The read stays held through the pause, so after the resume two reads wait and one
        // release answers both.
        d.rig.service.hold(pagesRoute);
        QVERIFY(d.open());
        QVERIFY(spinUntil([&] { return d.rig.service.heldCount(pagesRoute) == 1; }));
        d.rig.f.core.lifecycle->report(AppLifecycle::State::paused);
        d.record({ voucherEvent("created", "v1", "11111", "2025-03-01T10:00:00Z") });
        d.rig.f.core.lifecycle->report(AppLifecycle::State::resumed);
        QVERIFY(spinUntil([&] { return d.rig.service.heldCount(pagesRoute) == 2; }));
        // The new read answers first; the old one, answered later, with the same journal, cannot
        // take the dialog back to what it started with.
        d.rig.service.release(pagesRoute);
        QVERIFY(spinUntil([&] { return d.rows() == QStringList { "journal-v1" }; }));
        QVERIFY(spinUntil([&] { return d.status() == live; }));
        QVERIFY(d.armedRetries().isEmpty());
    }

    void aFailedProfileWriteLeavesTheFlag()
    {
        // A failed profile write on toggling leaves the switch off and enabled and the binding
        // unchanged, and the status says so.
        JournalDialog d(false);
        QVERIFY(d.open());
        QVERIFY(spinUntil([&] { return d.status() == manual; }));
        d.rig.f.core.profileValues->failNext(QStringLiteral("write"), QStringLiteral("disk full"));
        QVERIFY(tap(d.toggle()));
        QVERIFY(spinUntil([&] {
            return d.status() == QStringLiteral("The local setting could not be saved. Your sync setting has not changed.");
        }));
        QVERIFY(!d.toggle()->value());
        QVERIFY(d.toggle()->isEnabled());
        QVERIFY(!d.binding()->syncLogs);
    }

    void anotherSelectedProfileDisablesTheSwitch()
    {
        JournalDialog d(false);
        QVERIFY(d.open());
        QVERIFY(spinUntil([&] { return d.status() == manual; }));
        QVERIFY(d.toggle()->isEnabled());
        // The switch starts enabled and must turn disabled after memberHere with the other device.
        OtherDevice other(d.rig.service);
        d.rig.memberHere(other);
        QVERIFY(spinUntil([&] { return !d.toggle()->isEnabled(); }));
    }
};

QTEST_MAIN(CloudJournalDialogTest)
#include "tst_cloud_journal_dialog.moc"
