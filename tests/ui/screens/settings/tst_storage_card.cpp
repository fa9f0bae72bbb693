/*
 * Tests the Windows storage card that turns sharing of the credential store on and off. The card
 * is hidden when no store exists, reflects the file system, asks before each switch, waits on the
 * shared lock and reports failures. The Card rig mounts a WindowsStorageCard on the fixture
 * context and reads its shared toggle by key. idle() is true only while the card exists and is not
 * busy, and every switch waits for it before asserting. initTestCase points ProgramData and
 * XDG_DATA_HOME into one temporary folder that lasts for the whole run.
 */
#include "support/spin_until.h"
#include "support/ui/screenshots.h"
#include "support/ui/settings_rig.h"

#include "state/app_providers.h"
#include "ui/screens/settings/storage_card.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;

namespace {

struct Card : SettingsRig {
    // A QPointer, so that idle() sees null instead of a dangling pointer if the card is destroyed.
    QPointer<WindowsStorageCard> card;

    bool mount()
    {
        // Built after any store setup a test has done, so the card reads that state when it is
        // created.
        card = new WindowsStorageCard(f.context());
        return open(card);
    }
    WindowsStoreRig& store() const { return *f.windowsStore; }
    bool sharedOn() const { return checked(QStringLiteral("storage-shared-toggle")); }
    bool tapToggle() { return tapKey(window(), QStringLiteral("storage-shared-toggle")); }
    // False while the card is missing, so waits on idle never pass against a destroyed card.
    bool idle() const { return card && !card->isBusy(); }
};

} // namespace

class StorageCardTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // If the temporary folder could not be made, the keys would land in the real folders, so
        // the run stops here.
        QVERIFY(m_keys.isValid());
        // The DPAPI stand-ins keep their keys under these folders.
        qputenv("ProgramData", m_keys.filePath("machine").toUtf8());
        qputenv("XDG_DATA_HOME", m_keys.filePath("data").toUtf8());
    }

    void withoutTheWindowsStoreTheCardTakesNoRoom()
    {
        Card c;
        // Overriding the provider with nullptr runs the app without a Windows store; the card must
        // then be invisible and build neither of its rows.
        c.f.registry.overrideWithValue<WindowsAppStore>(windowsAppStoreProvider, nullptr);
        QVERIFY(c.mount());
        QVERIFY(!c.card->isVisible());
        QVERIFY(!c.shown("storage-shared-toggle"));
        QVERIFY(!c.shown("storage-location"));
    }

    void theSwitchFollowsTheSharedFile()
    {
        Card c;
        QVERIFY(c.mount());
        const AppLocalizations l10n = c.f.context().l10n();
        QVERIFY(!c.sharedOn());
        // Before sharing is on, the location label names the store's own location.
        QCOMPARE(c.text("storage-location"), l10n.storageLocation(c.store().store->location()));
        QVERIFY(c.text("storage-location").contains("Windows Credential Manager"));
        auto* location = qobject_cast<QLabel*>(c.key("storage-location"));
        // The location text is selectable so the path can be copied.
        QVERIFY(location->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(!c.shown("storage-shared-failed"));
        grabTo(c.window(), "settings-storage-card");

        // Another process switched sharing on: the next sync reads the file system again.
        runTask(c.store().store->enableShared());
        QVERIFY(QFileInfo::exists(c.store().sharedFile()));
        c.f.app().openSettings();
        QVERIFY(spinUntil([&] { return c.sharedOn(); }));
        // Once sharing is on, the location names the shared file.
        QCOMPARE(c.text("storage-location"), l10n.storageLocation(c.store().sharedFile()));
    }

    void switchingAsksFirst_data()
    {
        QTest::addColumn<bool>("sharedBefore");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("confirm");
        QTest::newRow("on") << false << "Share with everyone on this PC?"
                            << "Share";
        QTest::newRow("off") << true << "Stop sharing?"
                             << "Stop sharing";
    }
    void switchingAsksFirst()
    {
        QFETCH(bool, sharedBefore);
        QFETCH(QString, title);
        QFETCH(QString, confirm);
        Card c;
        // For the "off" row, sharing is turned on before mounting, so the card starts with the
        // toggle checked.
        if (sharedBefore)
            runTask(c.store().store->enableShared());
        QVERIFY(c.mount());
        QCOMPARE(c.sharedOn(), sharedBefore);

        // Cancel and the close control change nothing.
        for (int way = 0; way < 2; ++way) {
            QVERIFY(c.tapToggle());
            QVERIFY(waitForKey(c.window(), "storage-shared-confirm"));
            QVERIFY(byText(c.window(), title));
            QCOMPARE(c.text("storage-shared-confirm"), confirm);
            QVERIFY(way == 0 ? c.cancelAlert() : c.closeAlert());
            QVERIFY(spinUntil([&] { return c.idle(); }));
            QCOMPARE(c.sharedOn(), sharedBefore);
            QCOMPARE(QFileInfo::exists(c.store().sharedFile()), sharedBefore);
        }

        QVERIFY(c.tapToggle());
        // Only answering the confirm button flips the state; afterwards the shared file exists
        // exactly when sharing is on.
        QVERIFY(c.answer("storage-shared-confirm"));
        QVERIFY(spinUntil([&] { return c.idle() && c.sharedOn() != sharedBefore; }));
        QCOMPARE(QFileInfo::exists(c.store().sharedFile()), !sharedBefore);
        QVERIFY(c.enabled("storage-shared-toggle"));
        QVERIFY(!c.shown("storage-shared-failed"));
    }

    void theSwitchWaitsWhileTheStoreSwitches()
    {
        Card c;
        QVERIFY(c.mount());
        // Another holder of the shared lock keeps the switch waiting.
        auto session = runTask(c.store().shared->lock());
        QVERIFY(c.tapToggle());
        QVERIFY(c.answer("storage-shared-confirm"));
        QVERIFY(spinUntil([&] { return c.card->isBusy(); }));
        QVERIFY(!c.enabled("storage-shared-toggle"));
        // Releasing the lock lets the waiting switch finish, and sharing ends up on.
        session.reset();
        QVERIFY(spinUntil([&] { return c.idle(); }));
        QVERIFY(c.sharedOn());
        QVERIFY(c.enabled("storage-shared-toggle"));
    }

    void aFailedSwitchShowsTheFailureAndTheRealState()
    {
        Card c;
        // blockSharedFolder makes enabling fail. The card must then show the failure text and
        // leave the toggle off and enabled for another try.
        c.store().blockSharedFolder();
        QVERIFY(c.mount());
        QVERIFY(c.tapToggle());
        QVERIFY(c.answer("storage-shared-confirm"));
        QVERIFY(spinUntil([&] { return c.idle() && c.shown("storage-shared-failed"); }));
        QCOMPARE(c.text("storage-shared-failed"), c.f.context().l10n().storageSharedFailed());
        QVERIFY(!c.sharedOn());
        QVERIFY(c.enabled("storage-shared-toggle"));
        grabTo(c.window(), "settings-storage-card-failed");
    }

private:
    // Lives as long as the test object, so the paths set in initTestCase stay valid for every
    // test.
    QTemporaryDir m_keys;
};

// Runs every private slot in order, sharing the one m_keys folder.
QTEST_MAIN(StorageCardTest)
#include "tst_storage_card.moc"
