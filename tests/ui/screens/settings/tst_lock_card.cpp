/*
 * Tests the biometric lock card. It checks that the card takes no room when biometrics are
 * unsupported, that it shows the stored flag, that it asks a biometric check with a reason before
 * each change, and that it stores nothing when the check or the write fails. The Card rig mounts
 * the card and waits until it reports support, and stored() reads the flag back from settings. The
 * fake biometrics' gate holds a check pending so the busy, disabled switch can be seen, and its
 * answer chooses pass, refuse or a thrown failure.
 */
#include "support/run_task.h"
#include "support/spin_until.h"
#include "support/ui/settings_rig.h"

#include "ui/screens/settings/lock_card.h"
#include "ui/widgets/kit_switch.h"

#include <QTest>

using namespace testsupport;

namespace {

struct Card : SettingsRig {
    QPointer<BiometricLockCard> card;

    bool mount()
    {
        card = new BiometricLockCard(f.context());
        if (!open(card))
            return false;
        return spinUntil([&] { return card->isSupported(); });
    }
    // Runs the settings read to completion, so this is what the store holds, not what the switch
    // shows.
    bool stored() { return runTask(f.core.settings->getBiometricLock()); }
    bool toggleShowsOn() const { return checked(QStringLiteral("biometric-lock-toggle")); }
    bool tapToggle() { return tapKey(window(), QStringLiteral("biometric-lock-toggle")); }
};

} // namespace

class LockCardTest : public QObject {
    Q_OBJECT
private slots:
    void withoutABiometricCheckTheCardTakesNoRoom()
    {
        Card c;
        c.f.biometrics->supported = false;
        c.card = new BiometricLockCard(c.f.context());
        QVERIFY(c.open(c.card));
        // A short fixed wait gives the card time to learn that biometrics are unsupported; there
        // is no visible change to spin on.
        QTest::qWait(50);
        QVERIFY(!c.card->isSupported());
        QVERIFY(!c.card->isVisible());
        QVERIFY(!c.shown("biometric-lock-toggle"));
    }

    void theStoredFlagIsShown_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<bool>("shown");
        QTest::newRow("off") << false << false << false;
        QTest::newRow("on") << true << false << true;
        // An unreadable flag shows as off, and the switch stays usable.
        QTest::newRow("unreadable") << true << true << false;
    }
    void theStoredFlagIsShown()
    {
        QFETCH(bool, stored);
        QFETCH(bool, readFails);
        QFETCH(bool, shown);
        Card c;
        runTask(c.f.core.settings->setBiometricLock(stored));
        if (readFails)
            c.f.core.settingsValues->failNext("read", "keystore locked");
        QVERIFY(c.mount());
        QCOMPARE(c.toggleShowsOn(), shown);
        QVERIFY(c.enabled("biometric-lock-toggle"));
        QVERIFY(byText(c.card, c.f.context().l10n().lockSettingTitle()));
    }

    void eachSwitchAsksTheCheckFirst_data()
    {
        QTest::addColumn<bool>("from");
        QTest::addColumn<QString>("reason");
        QTest::newRow("on") << false << "Confirm to lock the app";
        QTest::newRow("off") << true << "Confirm to unlock the app";
    }
    void eachSwitchAsksTheCheckFirst()
    {
        QFETCH(bool, from);
        QFETCH(QString, reason);
        Card c;
        runTask(c.f.core.settings->setBiometricLock(from));
        QVERIFY(c.mount());
        // The closed gate keeps the check pending, so the test can show the switch is disabled and
        // nothing is stored until the check passes.
        c.f.biometrics->gate.close();
        QVERIFY(c.tapToggle());
        QVERIFY(spinUntil([&] { return c.f.biometrics->reasons.size() == 1; }));
        QCOMPARE(c.f.biometrics->reasons.first(), reason);
        QVERIFY(!c.enabled("biometric-lock-toggle"));
        QCOMPARE(c.stored(), from);
        c.f.biometrics->gate.open();
        QVERIFY(spinUntil([&] { return c.enabled("biometric-lock-toggle"); }));
        QCOMPARE(c.toggleShowsOn(), !from);
        QCOMPARE(c.stored(), !from);
    }

    void aRefusedOrFailedCheckStoresNothing_data()
    {
        QTest::addColumn<FakeBiometrics::Answer>("answer");
        QTest::addColumn<bool>("storeFails");
        // In all three rows, the flag stays off, the switch is usable again and no toast appears.
        QTest::newRow("refused") << FakeBiometrics::Answer::refuse << false;
        QTest::newRow("check throws") << FakeBiometrics::Answer::fail << false;
        QTest::newRow("store throws") << FakeBiometrics::Answer::pass << true;
    }
    void aRefusedOrFailedCheckStoresNothing()
    {
        QFETCH(FakeBiometrics::Answer, answer);
        QFETCH(bool, storeFails);
        Card c;
        QVERIFY(c.mount());
        c.f.biometrics->answer = answer;
        if (storeFails)
            c.f.core.settingsValues->failNext("write", "keystore refused");
        QVERIFY(c.tapToggle());
        // Waits until the single check has been asked and the card is no longer busy.
        QVERIFY(spinUntil([&] { return c.f.biometrics->reasons.size() == 1 && !c.card->isBusy(); }));
        QVERIFY(!c.toggleShowsOn());
        QVERIFY(c.enabled("biometric-lock-toggle"));
        QVERIFY(!c.stored());
        QVERIFY(!c.toast());
    }

    void aSecondTapWhileTheCheckRunsIsIgnored()
    {
        Card c;
        QVERIFY(c.mount());
        c.f.biometrics->gate.close();
        QVERIFY(c.tapToggle());
        QVERIFY(spinUntil([&] { return c.card->isBusy(); }));
        // The switch is disabled; a request that still arrives is dropped.
        QVERIFY(c.tapToggle());
        // Emitting changeRequested directly gets past the disabled switch, so the card itself must
        // drop it.
        emit qobject_cast<KitSwitch*>(c.key("biometric-lock-toggle"))->changeRequested(true);
        c.f.biometrics->gate.open();
        QVERIFY(spinUntil([&] { return !c.card->isBusy(); }));
        // One check only, and the flag stored by the first tap.
        QCOMPARE(c.f.biometrics->reasons.size(), 1);
        QVERIFY(c.stored());
    }
};

QTEST_MAIN(LockCardTest)
#include "tst_lock_card.moc"
