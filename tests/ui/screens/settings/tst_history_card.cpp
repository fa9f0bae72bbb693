/*
 * Tests the settings card for the voucher history against a FakeVoucherHistoryStore. It covers the
 * entry count and file location, the recording switch and its confirmation, CSV export through a
 * fake save dialog, and deletion. The Card rig seeds the store with fill before mount constructs
 * the card, and mount waits until the card reports a count or a failure. The store's loadGate
 * holds loads so tests can act while the card is busy, and its fail flags make single store calls
 * throw so each failure path can be checked. Results are read through object names such as
 * history-count and history-toggle.
 */
#include "support/spin_until.h"
#include "support/ui/screenshots.h"
#include "support/ui/settings_rig.h"

#include "history/voucher_history_csv.h"
#include "ui/screens/settings/history_card.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace testsupport;

namespace {

// Builds one entry with a fixed time and a 1440-minute duration; the id is derived from the code,
// so code "10000" gives id "v-10000".
VoucherHistoryEntry entry(const QString& code, const QString& name)
{
    VoucherHistoryEntry e;
    e.at = historyTimeOf(QDateTime(QDate(2026, 3, 5), QTime(9, 30), Qt::UTC));
    e.id = "v-" + code;
    e.code = code;
    e.name = name;
    e.minutes = 1440;
    return e;
}

// Codes count up from 10000, and each name holds a non-ASCII letter, so comparing the exported CSV
// also checks the UTF-8 encoding.
QList<VoucherHistoryEntry> entries(int n)
{
    QList<VoucherHistoryEntry> all;
    for (int i = 0; i < n; ++i)
        all.append(entry(QStringLiteral("%1").arg(10000 + i), QStringLiteral("Guest Ö %1").arg(i)));
    return all;
}

struct Card : SettingsRig {
    // A QPointer, so idle() can tell whether the card still exists.
    QPointer<VoucherHistoryCard> card;
    // The date the card's clock returns; the suggested export file name is built from it.
    QDate today = QDate(2026, 3, 5);

    FakeVoucherHistoryStore& history() const { return *f.core.history; }
    // The history holds `count` entries before the card opens.
    void fill(int count, bool enabled = true)
    {
        history().enabled = enabled;
        // The whole history goes in as a single batch, which deletion empties.
        history().appended = { entries(count) };
        history().storedLocation = QStringLiteral("/home/ana/.local/share/Tessevo/history/ana.jsonl");
    }
    // With waitForLoad false, this returns as soon as the card opens, so a test can act while
    // loadGate holds the first load.
    bool mount(bool waitForLoad = true)
    {
        // The lambda reads today from the rig when it is called, so a test can change the date
        // before mounting.
        card = new VoucherHistoryCard(f.context(), [this] { return today; });
        if (!open(card))
            return false;
        return !waitForLoad || spinUntil([&] { return card->cardState().count || card->cardState().failed; });
    }
    const VoucherHistoryCardState& state() const { return card->cardState(); }
    // Idle needs the card to exist and to have no switch, load, export or delete running.
    bool idle() const { return card && !card->cardState().busy; }
    AppLocalizations l10n() const { return f.context().l10n(); }
    bool buttonsEnabled() const
    {
        return enabled(QStringLiteral("history-export")) && enabled(QStringLiteral("history-clear"));
    }
    bool anyControlEnabled() const
    {
        return enabled(QStringLiteral("history-toggle")) || enabled(QStringLiteral("history-export"))
            || enabled(QStringLiteral("history-clear"));
    }
    // Queues one answer for the fake save dialog before tapping export; the write itself finishes
    // later, so callers spin for idle afterwards.
    bool exportTo(const QString& path)
    {
        f.saveDialog->answers = { FakeSaveDialog::path(path) };
        return tapKey(window(), QStringLiteral("history-export"));
    }
};

} // namespace

class HistoryCardTest : public QObject {
    Q_OBJECT
private slots:
    void itShowsTheCountAndTheLocation_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<QString>("countText");
        QTest::addColumn<bool>("buttons");
        // With no entries, export and clear stay disabled because there is nothing to export or
        // delete.
        QTest::newRow("empty") << 0 << true << "No entries yet" << false;
        QTest::newRow("one") << 1 << true << "1 entry" << true;
        QTest::newRow("several, recording off") << 3 << false << "3 entries" << true;
    }
    void itShowsTheCountAndTheLocation()
    {
        QFETCH(int, count);
        QFETCH(bool, recording);
        QFETCH(QString, countText);
        QFETCH(bool, buttons);
        Card c;
        c.fill(count, recording);
        QVERIFY(c.mount());
        QCOMPARE(c.text("history-count"), countText);
        // The location line is the localized template filled with the path the store reports.
        QCOMPARE(c.text("history-location"), c.l10n().historyLocation(*c.history().storedLocation));
        QCOMPARE(c.checked("history-toggle"), recording);
        QCOMPARE(c.shown("history-off"), !recording);
        if (!recording)
            QCOMPARE(c.text("history-off"), c.l10n().historyOff());
        QVERIFY(!c.shown("history-failed"));
        QCOMPARE(c.enabled("history-export"), buttons);
        QCOMPARE(c.enabled("history-clear"), buttons);
        // Only the three-entry row saves a screenshot.
        if (count == 3)
            grabTo(c.window(), "settings-history-card");
    }

    void aFailingReadShowsTheFailure_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::newRow("isEnabled") << "isEnabled";
        QTest::newRow("load") << "load";
        QTest::newRow("location") << "location";
    }
    void aFailingReadShowsTheFailure()
    {
        QFETCH(QString, failing);
        Card c;
        c.fill(2);
        // Each row makes exactly one store read fail. Any of the three must put the card into its
        // failure state, with count and location hidden and both buttons disabled.
        c.history().failIsEnabled = failing == "isEnabled";
        c.history().failLoad = failing == "load";
        c.history().failLocation = failing == "location";
        QVERIFY(c.mount());
        QCOMPARE(c.text("history-failed"), c.l10n().historyFailed());
        QVERIFY(!c.shown("history-count"));
        QVERIFY(!c.shown("history-location"));
        QVERIFY(!c.enabled("history-export"));
        QVERIFY(!c.enabled("history-clear"));
    }

    void switchingOnAsksFirst()
    {
        Card c;
        c.fill(0, false);
        QVERIFY(c.mount());
        // Switching on asks for confirmation first; cancelling must leave both the store and the
        // switch off.
        QVERIFY(tapKey(c.window(), "history-toggle"));
        QVERIFY(waitForKey(c.window(), "history-enable-confirm"));
        QVERIFY(byText(c.window(), c.l10n().historyEnableTitle()));
        QVERIFY(c.cancelAlert());
        QVERIFY(!c.history().enabled);
        QVERIFY(!c.checked("history-toggle"));

        QVERIFY(tapKey(c.window(), "history-toggle"));
        // The switch shows on only after the store call has finished and the card is idle again.
        QVERIFY(c.answer("history-enable-confirm"));
        QVERIFY(spinUntil([&] { return c.idle() && c.checked("history-toggle"); }));
        QVERIFY(c.history().enabled);
        QVERIFY(!c.shown("history-off"));
        QVERIFY(!c.toast());

        // Switching off asks nothing.
        QVERIFY(tapKey(c.window(), "history-toggle"));
        QVERIFY(spinUntil([&] { return c.idle() && !c.checked("history-toggle"); }));
        // No dialog opens when switching off.
        QVERIFY(!c.dialogOpen());
        QVERIFY(!c.history().enabled);
    }

    void aSwitchDuringTheFirstLoadIsNotOverwritten()
    {
        Card c;
        c.fill(2, false);
        // The closed gate holds the entries' load, so the switch is tapped while the card is still
        // busy with its first load.
        c.history().loadGate.close();
        QVERIFY(c.mount(false));
        // The flag is read; the entries are still being decrypted.
        QVERIFY(tapKey(c.window(), "history-toggle"));
        // Whether a dialog opens at this point is left to the card. Either way, the switch must
        // end up matching the store.
        if (c.dialogOpen()) {
            QVERIFY(c.answer("history-enable-confirm"));
            QVERIFY(spinUntil([&] { return c.history().enabled; }));
        }
        c.history().loadGate.open();
        // Once the held load completes, the card must not reset the switch to the flag it read
        // before the tap.
        QVERIFY(spinUntil([&] { return c.idle() && c.state().count; }));
        QCOMPARE(c.checked("history-toggle"), c.history().enabled);
        QCOMPARE(c.shown("history-off"), !c.history().enabled);

        // Once loaded, the switch works as always.
        QVERIFY(tapKey(c.window(), "history-toggle"));
        QVERIFY(c.answer("history-enable-confirm"));
        QVERIFY(spinUntil([&] { return c.idle() && c.checked("history-toggle"); }));
        QVERIFY(c.history().enabled);
    }

    void aRefusedSwitchShowsItsToast_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("toast");
        // A refused switch-on shows the general read-or-save text. A refused switch-off explains
        // that another user switched recording on.
        QTest::newRow("on") << true << "The voucher history could not be read or saved.";
        QTest::newRow("off") << false
                             << "Recording stays on: another user of this computer switched it on. They or an "
                                "administrator can switch it off.";
    }
    void aRefusedSwitchShowsItsToast()
    {
        QFETCH(bool, on);
        QFETCH(QString, toast);
        Card c;
        c.fill(1, !on);
        // setEnabled answers false, which is a refusal rather than an exception.
        c.history().setEnabledAnswer = false;
        QVERIFY(c.mount());
        QVERIFY(tapKey(c.window(), "history-toggle"));
        if (on)
            QVERIFY(c.answer("history-enable-confirm"));
        QVERIFY(spinUntil([&] { return c.idle() && c.toast(); }));
        QCOMPARE(c.toast()->title, toast);
        QCOMPARE(c.toast()->variant, ToastVariant::plain);
        // The switch shows what the store really holds.
        QCOMPARE(c.checked("history-toggle"), !on);
        QVERIFY(!c.shown("history-failed"));

        // A switch that throws shows the failure in the card.
        c.history().failSetEnabled = true;
        // Dismissing the first toast keeps it from satisfying the later wait.
        c.f.context().toaster().dismiss();
        QVERIFY(tapKey(c.window(), "history-toggle"));
        if (on)
            QVERIFY(c.answer("history-enable-confirm"));
        QVERIFY(spinUntil([&] { return c.idle() && c.shown("history-failed"); }));
        QCOMPARE(c.checked("history-toggle"), !on);
    }

    void theExportSuggestsTheDatedName_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("name");
        QTest::newRow("5 March") << QDate(2026, 3, 5) << "voucher-history-2026-03-05.csv";
        QTest::newRow("12 November") << QDate(2026, 11, 12) << "voucher-history-2026-11-12.csv";
    }
    void theExportSuggestsTheDatedName()
    {
        QFETCH(QDate, today);
        QFETCH(QString, name);
        // The static name helper and the name the card offers to the save dialog must agree.
        QCOMPARE(VoucherHistoryCard::exportFileName(today), name);
        Card c;
        c.today = today;
        c.fill(2);
        QVERIFY(c.mount());
        QVERIFY(tapKey(c.window(), "history-export"));
        // No answer was queued, so the fake dialog cancels; suggestedNames records the single name
        // the card offered.
        QVERIFY(spinUntil([&] { return c.f.saveDialog->suggestedNames.size() == 1 && c.idle(); }));
        QCOMPARE(c.f.saveDialog->suggestedNames.first(), name);
        // A cancelled dialog is silent.
        QVERIFY(!c.shown("history-failed"));
        QVERIFY(!c.toast());
    }

    void theExportWritesTheCsv()
    {
        Card c;
        c.fill(3);
        QVERIFY(c.mount());
        QTemporaryDir folder;
        const QString path = folder.filePath("history.csv");
        QVERIFY(c.exportTo(path));
        QVERIFY(spinUntil([&] { return c.idle() && QFile::exists(path); }));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The file must equal, byte for byte, the UTF-8 CSV that voucherHistoryCsv makes from the
        // same three entries.
        QCOMPARE(written.readAll(), voucherHistoryCsv(entries(3)).toUtf8());
        QVERIFY(!c.shown("history-failed"));
    }

    void aFailedWriteShowsTheFailure()
    {
        Card c;
        c.fill(1);
        QVERIFY(c.mount());
        QTemporaryDir folder;
        // The nested folders do not exist in the new temporary directory, so the write fails.
        QVERIFY(c.exportTo(folder.filePath("missing/folder/history.csv")));
        QVERIFY(spinUntil([&] { return c.idle() && c.shown("history-failed"); }));
        QCOMPARE(c.text("history-failed"), c.l10n().historyFailed());
        // After a failed write, both buttons are usable again.
        QVERIFY(c.buttonsEnabled());
    }

    void theControlsWaitWhileTheExportRuns()
    {
        Card c;
        c.fill(2);
        QVERIFY(c.mount());
        // Closing the gate after mounting holds the store load, which keeps the export busy until
        // the gate opens.
        c.history().loadGate.close();
        QTemporaryDir folder;
        QVERIFY(c.exportTo(folder.filePath("history.csv")));
        QVERIFY(spinUntil([&] { return !c.idle(); }));
        QVERIFY(!c.anyControlEnabled());
        // A second export that still arrives is dropped.
        emit qobject_cast<KitButton*>(c.key("history-export"))->clicked();
        c.history().loadGate.open();
        QVERIFY(spinUntil([&] { return c.idle(); }));
        // Only one save dialog was ever offered.
        QCOMPARE(c.f.saveDialog->suggestedNames.size(), 1);
        QVERIFY(c.buttonsEnabled());
        QVERIFY(c.enabled("history-toggle"));
    }

    void deletingAsksThenReloads()
    {
        Card c;
        c.fill(4);
        QVERIFY(c.mount());
        QVERIFY(tapKey(c.window(), "history-clear"));
        QVERIFY(waitForKey(c.window(), "history-clear-confirm"));
        QVERIFY(byText(c.window(), c.l10n().historyClearTitle()));
        QVERIFY(c.cancelAlert());
        // After the cancel, the single batch is still stored.
        QCOMPARE(c.history().appended.size(), 1);

        QVERIFY(tapKey(c.window(), "history-clear"));
        QVERIFY(c.answer("history-clear-confirm"));
        // After the clear, the card reloads and shows the empty text.
        QVERIFY(spinUntil([&] { return c.idle() && c.text("history-count") == c.l10n().historyEmpty(); }));
        QVERIFY(c.history().appended.isEmpty());
        QVERIFY(!c.enabled("history-export"));
        QVERIFY(!c.toast());
    }

    void aPartialDeletionShowsItsToast()
    {
        Card c;
        c.fill(2);
        // clearAnswer false makes the store report a partial clear; the fake keeps its entries, so
        // the reload still counts two.
        c.history().clearAnswer = false;
        QVERIFY(c.mount());
        QVERIFY(tapKey(c.window(), "history-clear"));
        QVERIFY(c.answer("history-clear-confirm"));
        QVERIFY(spinUntil([&] { return c.idle() && c.toast(); }));
        QCOMPARE(c.toast()->title, c.l10n().historyClearPartial());
        QCOMPARE(c.toast()->variant, ToastVariant::plain);
        // The count shows what is left.
        QCOMPARE(c.text("history-count"), c.l10n().historyCount(2));
    }
};

QTEST_MAIN(HistoryCardTest)
#include "tst_history_card.moc"
