/*
 * Exercises `BiometricGate`, the root view that puts a lock page in front of the splash screen
 * while the biometric lock setting is on. `GateFixture` stores that setting, keeps the published
 * `AppUnlocked` flag, and mounts the gate. It also drives the app lifecycle, the two lock clocks,
 * the fake biometric check and the splash animation. The tests cover loading, the first check,
 * retries, ignored double presses and re-locks after a minute in the background. They also cover
 * the setting switched at runtime, dialogs hidden while locked, a fresh splash after each unlock,
 * and screenshots in both themes.
 */
#include "state/app_providers.h"
#include "state/app_unlocked.h"
#include "support/spin_until.h"
#include "support/ui/pending_task.h"
#include "support/ui/screenshots.h"
#include "support/ui/stepping_animation_driver.h"
#include "support/ui/test_screens.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/root/biometric_gate.h"
#include "ui/root/home_screen.h"
#include "ui/root/lock_page.h"
#include "ui/root/splash_screen.h"
#include "ui/screens/settings/lock_card.h"
#include "ui/widgets/alerts.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/theme_holder.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVariantAnimation>

using namespace testsupport;
using namespace std::chrono_literals;
using State = AppLifecycle::State;

Q_DECLARE_METATYPE(std::chrono::microseconds)

namespace {

struct GateFixture {
    explicit GateFixture(bool lockOn)
    {
        // The lock flag is written before any gate is mounted, so the gate's first read sees this
        // value.
        runTask(f.core.settings->setBiometricLock(lockOn));
        unlocked = f.registry.read(appUnlockedProvider);
    }

    void mount(std::optional<ScreenFactory> factory = std::nullopt)
    {
        // A test can pass its own factory to change the first screen; by default the test screens
        // are used.
        gate = new BiometricGate(*f.frame(), factory ? *factory : screens.factory());
        f.frame()->setContent(gate);
        // The stored flag is read from the event loop.
        QCoreApplication::processEvents();
    }
    // Mounted with the lock on and the first check passed.
    void mountUnlocked()
    {
        mount();
        // `QVERIFY` returns only from this helper, so a failure is recorded but the calling test
        // continues.
        QVERIFY(gate->splash());
    }
    // `lockPage()` stays null until the gate first locks, so it is checked before `isVisible`.
    bool lockShown() const { return gate->lockPage() && gate->lockPage()->isVisible(); }
    // The fake biometrics records one reason string per prompt, so the tests count prompts by its
    // size.
    QStringList& reasons() const { return f.biometrics->reasons; }
    void report(State state) { f.core.lifecycle->report(state); }
    // The app in the background for the given moves of the two clocks.
    void away(std::chrono::microseconds local, std::chrono::microseconds sinceBoot)
    {
        // Pausing first and then moving both clocks before resuming lets the gate measure the
        // background time on each clock.
        report(State::paused);
        f.lockClock->local += local;
        f.lockClock->sinceBoot += sinceBoot;
        report(State::resumed);
    }
    void mountSwitch()
    {
        // Stepping the splash animation to its mount time creates the screen switch that shows the
        // first screen.
        driver.advanceTo(gate->splash()->animation(), SplashScreen::kMountMs);
        QVERIFY(gate->splash()->screenSwitch());
    }
    // The settings' lock card as the first screen, switched to `on` after a passed check.
    void mountWithLockCard()
    {
        ScreenFactory withCard = screens.factory();
        // The `connect` screen is replaced so that the lock toggle is on screen right after the
        // splash.
        withCard.connect = [](UiContext& context) { return new BiometricLockCard(context); };
        mount(withCard);
    }
    bool switchLockInTheSettings(bool on)
    {
        // Succeeds only if the toggle appears, the tap lands, and the stored setting then reads
        // back as `on`.
        return waitForKey(f.window(), QStringLiteral("biometric-lock-toggle"))
            && tapKey(f.window(), QStringLiteral("biometric-lock-toggle"))
            && spinUntil([&] { return runTask(f.core.settings->getBiometricLock()) == on; });
    }

    // Members are built in declaration order, so the animation driver exists before the fixture
    // and outlives it.
    SteppingAnimationDriver driver;
    UiFixture f;
    TestScreens screens;
    std::shared_ptr<AppUnlocked> unlocked;
    // A `QPointer` becomes null if the gate is deleted, so checks cannot touch a dangling gate.
    QPointer<BiometricGate> gate;
};

} // namespace

class LockGateTest : public QObject {
    Q_OBJECT
private slots:
    void nothingIsDrawnWhileTheFlagIsRead()
    {
        GateFixture g(false);
        // Holding the settings read keeps the gate loading, so neither the lock page nor the
        // splash may be built yet.
        g.f.core.settingsValues->gate.close();
        g.mount();
        QVERIFY(g.f.show());
        QVERIFY(g.gate->isLoading());
        QVERIFY(!g.lockShown());
        QVERIFY(!g.gate->splash());
        QVERIFY(!g.unlocked->value());
        g.f.core.settingsValues->gate.open();
        QVERIFY(spinUntil([&] { return !g.gate->isLoading(); }));
        QVERIFY(g.gate->splash());
        QVERIFY(g.unlocked->value());
    }

    void withTheLockOffOrUnreadableTheSplashFollowsAtOnce_data()
    {
        QTest::addColumn<bool>("readFails");
        QTest::newRow("off") << false;
        QTest::newRow("unreadable") << true;
    }
    void withTheLockOffOrUnreadableTheSplashFollowsAtOnce()
    {
        QFETCH(bool, readFails);
        // The unreadable case stores the lock as on, so a splash here proves that a failed read is
        // treated as lock off.
        GateFixture g(!readFails ? false : true);
        if (readFails)
            g.f.core.settingsValues->failNext("read", "store unavailable");
        g.mount();
        QVERIFY(!g.gate->isLoading());
        QVERIFY(!g.gate->isLockEnabled());
        QVERIFY(g.gate->splash());
        QVERIFY(g.unlocked->value());
        QVERIFY(g.reasons().isEmpty());
        // Never locked, so never built: a hidden lock page would cost the first frame its fonts.
        QVERIFY(!g.gate->lockPage());
    }

    void theLockPageAsksAtOnceAndOpensOnAPassedCheck()
    {
        GateFixture g(true);
        // Keeping the check pending leaves the lock page on screen with exactly one prompt asked
        // at mount.
        g.f.biometrics->gate.close();
        g.mount();
        QVERIFY(g.f.show());
        QVERIFY(g.lockShown());
        const AppLocalizations l10n = g.f.context().l10n();
        QVERIFY(byText(g.f.window(), l10n.lockTitle()));
        QVERIFY(byText(g.f.window(), l10n.lockBody()));
        auto* button = qobject_cast<KitButton*>(byKey(g.f.window(), "biometric-unlock"));
        QVERIFY(button);
        QCOMPARE(button->caption(), l10n.lockUnlock());
        QVERIFY(button->isEnabled());
        QCOMPARE(g.reasons(), QStringList { l10n.lockPromptUnlockApp() });
        QVERIFY(!g.gate->splash());
        QVERIFY(!g.unlocked->value());

        g.f.biometrics->gate.open();
        QVERIFY(spinUntil([&] { return g.gate->splash() != nullptr; }));
        QVERIFY(!g.lockShown());
        QVERIFY(g.unlocked->value());
    }

    void aRefusedOrFailedCheckKeepsTheLockAndTheButtonAsksAgain_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("refused") << int(FakeBiometrics::Answer::refuse);
        QTest::newRow("failed") << int(FakeBiometrics::Answer::fail);
    }
    void aRefusedOrFailedCheckKeepsTheLockAndTheButtonAsksAgain()
    {
        QFETCH(int, answer);
        GateFixture g(true);
        // The answer travels through the table as an int and is cast back here.
        g.f.biometrics->answer = FakeBiometrics::Answer(answer);
        if (g.f.biometrics->answer == FakeBiometrics::Answer::fail)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("biometric check failed"));
        g.mount();
        QVERIFY(g.f.show());
        QCOMPARE(g.reasons().size(), 1);
        QVERIFY(g.lockShown());
        QVERIFY(!g.unlocked->value());

        // The answer is switched to pass before the tap, so the button's second prompt (two
        // reasons in total) opens the gate.
        g.f.biometrics->answer = FakeBiometrics::Answer::pass;
        QVERIFY(tapKey(g.f.window(), "biometric-unlock"));
        QVERIFY(spinUntil([&] { return g.gate->splash() != nullptr; }));
        QCOMPARE(g.reasons().size(), 2);
        QVERIFY(g.unlocked->value());
    }

    void aPressWhileACheckRunsStartsNoSecondOne()
    {
        GateFixture g(true);
        g.f.biometrics->gate.close();
        g.mount();
        QVERIFY(g.f.show());
        QVERIFY(tapKey(g.f.window(), "biometric-unlock"));
        // The second tap lands while the first check is still pending, so the reason count stays
        // at 1.
        QVERIFY(tapKey(g.f.window(), "biometric-unlock"));
        QCOMPARE(g.reasons().size(), 1);
        g.f.biometrics->gate.open();
        QVERIFY(spinUntil([&] { return g.unlocked->value(); }));
        QCOMPARE(g.reasons().size(), 1);
    }

    void aStayInTheBackgroundReLocksByEitherClock_data()
    {
        QTest::addColumn<std::chrono::microseconds>("local");
        QTest::addColumn<std::chrono::microseconds>("sinceBoot");
        QTest::addColumn<bool>("locks");
        // The limit is one minute inclusive: 59,999,999 µs keeps the app open and 60 s locks it.
        QTest::newRow("just under a minute")
            << std::chrono::microseconds(59'999'999) << std::chrono::microseconds(59'999'999) << false;
        QTest::newRow("a minute") << std::chrono::microseconds(60s) << std::chrono::microseconds(60s) << true;
        // A re-lock follows if either clock reaches a minute: a wall clock that jumped 2 h locks
        // despite 5 s since boot, and one set back 2 h still locks by the 70 s since boot.
        QTest::newRow("a clock that missed a suspend")
            << std::chrono::microseconds(2h) << std::chrono::microseconds(5s) << true;
        QTest::newRow("the clock set back") << std::chrono::microseconds(-2h) << std::chrono::microseconds(70s) << true;
        QTest::newRow("half a minute") << std::chrono::microseconds(30s) << std::chrono::microseconds(30s) << false;
    }
    void aStayInTheBackgroundReLocksByEitherClock()
    {
        QFETCH(std::chrono::microseconds, local);
        QFETCH(std::chrono::microseconds, sinceBoot);
        QFETCH(bool, locks);
        GateFixture g(true);
        g.mountUnlocked();
        QPointer<SplashScreen> first = g.gate->splash();
        QVERIFY(g.unlocked->value());

        g.report(State::paused);
        // A pause clears the published flag at once, before any time has passed.
        QVERIFY(!g.unlocked->value());
        g.f.lockClock->local += local;
        g.f.lockClock->sinceBoot += sinceBoot;
        // The check is held pending so that a re-lock stays on the lock page and can be inspected.
        g.f.biometrics->gate.close();
        g.report(State::resumed);
        if (!locks) {
            QVERIFY(g.unlocked->value());
            QCOMPARE(g.gate->splash(), first.data());
            QCOMPARE(g.reasons().size(), 1);
            return;
        }
        // The old splash is destroyed on a re-lock; the unlock builds a new one.
        QVERIFY(!first);
        QVERIFY(g.gate->lockPage()->isVisibleTo(g.gate));
        QCOMPARE(g.reasons().size(), 2);
        QVERIFY(!g.unlocked->value());
        g.f.biometrics->gate.open();
        QVERIFY(spinUntil([&] { return g.unlocked->value(); }));
        QVERIFY(g.gate->splash());
    }

    void theFirstBackgroundEventCounts()
    {
        GateFixture g(true);
        g.mountUnlocked();
        QPointer<SplashScreen> first = g.gate->splash();
        g.report(State::paused);
        g.f.lockClock->local += 40s;
        g.f.lockClock->sinceBoot += 40s;
        // Detached changes nothing, not even the published flag; a later pause keeps the time.
        g.report(State::detached);
        QVERIFY(!g.unlocked->value());
        g.report(State::paused);
        g.f.lockClock->local += 30s;
        g.f.lockClock->sinceBoot += 30s;
        g.report(State::resumed);
        QVERIFY(!first);
        // The second reason is the re-lock prompt; the first came from mounting.
        QCOMPARE(g.reasons().size(), 2);
    }

    void detachedChangesNothing()
    {
        GateFixture g(true);
        g.mountUnlocked();
        g.report(State::detached);
        QVERIFY(g.unlocked->value());
        QVERIFY(g.gate->splash());
    }

    void withTheLockOffTheLifecycleChangesNothing()
    {
        GateFixture g(false);
        g.mount();
        QPointer<SplashScreen> splash = g.gate->splash();
        // With the lock off, a pause leaves the flag set, and 2 h away asks for no check.
        g.report(State::paused);
        QVERIFY(g.unlocked->value());
        g.f.lockClock->local += 2h;
        g.f.lockClock->sinceBoot += 2h;
        g.report(State::resumed);
        QVERIFY(g.unlocked->value());
        QCOMPARE(g.gate->splash(), splash.data());
        QVERIFY(g.reasons().isEmpty());
    }

    void theLockSwitchedInTheSettingsCountsAtOnce()
    {
        GateFixture g(false);
        g.mountWithLockCard();
        QVERIFY(g.f.show());
        g.mountSwitch();
        QPointer<SplashScreen> first = g.gate->splash();

        // Switched on: the window stays open, and the minute in the background now locks it.
        QVERIFY(g.switchLockInTheSettings(true));
        QVERIFY(g.unlocked->value());
        QCOMPARE(g.gate->splash(), first.data());
        // Switching the lock on asks one check with the lock prompt and keeps the splash, so the
        // app is not locked right away.
        QCOMPARE(g.reasons(), QStringList { g.f.context().l10n().lockPromptLock() });
        g.report(State::paused);
        QVERIFY(!g.unlocked->value());
        g.f.lockClock->local += 61s;
        g.f.lockClock->sinceBoot += 61s;
        g.f.biometrics->gate.close();
        g.report(State::resumed);
        QVERIFY(!first);
        QVERIFY(g.gate->lockPage()->isVisibleTo(g.gate));
        QVERIFY(!g.unlocked->value());
        g.f.biometrics->gate.open();
        QVERIFY(spinUntil([&] { return g.unlocked->value(); }));

        // Switched off: no more re-locks, and the background no longer closes the tools.
        g.mountSwitch();
        QPointer<SplashScreen> second = g.gate->splash();
        QVERIFY(g.switchLockInTheSettings(false));
        QVERIFY(g.unlocked->value());
        g.report(State::paused);
        QVERIFY(g.unlocked->value());
        g.f.lockClock->local += 2min;
        g.f.lockClock->sinceBoot += 2min;
        g.report(State::resumed);
        QVERIFY(g.unlocked->value());
        QCOMPARE(g.gate->splash(), second.data());
        QVERIFY(!g.lockShown());
        // Three prompts in total: switching on, the re-lock, and switching off; the 2 min away
        // adds none.
        QCOMPARE(g.reasons().size(), 3);
    }

    void aReLockHidesOpenDialogsUntilTheUnlock()
    {
        GateFixture g(true);
        g.mountUnlocked();
        QVERIFY(g.f.show());
        const QString title = g.f.context().l10n().certWarningTitle();
        // The dialog's result is awaited through `pending`, so the test can see that a re-lock
        // leaves it unanswered.
        auto pending = start(showCertificateWarning(g.f.frame(), "aaaa", "c1", "bbbb"));
        QVERIFY(byText(g.f.window(), title));

        g.f.biometrics->gate.close();
        g.away(60s, 60s);
        QVERIFY(g.lockShown());
        QVERIFY(!byText(g.f.window(), title));
        QVERIFY(!byKey(g.f.window(), "cert-warning-trust"));
        // While locked, the page layer is hidden and focus moves to the unlock button, so nothing
        // of the dialog can be reached.
        QVERIFY(!g.f.frame()->pageLayer()->isVisible());
        QCOMPARE(g.f.window()->focusWidget(), byKey(g.f.window(), "biometric-unlock"));
        QVERIFY(!pending->done);

        g.f.biometrics->gate.open();
        QVERIFY(spinUntil([&] { return g.gate->splash() != nullptr; }));
        QVERIFY(byText(g.f.window(), title));
        QVERIFY(g.f.frame()->pageLayer()->isVisible());
        QVERIFY(tapKey(g.f.window(), "cert-warning-trust"));
        QVERIFY(spinUntil([&] { return pending->done; }));
        // The dialog survives the lock and still answers true once "trust" is tapped.
        QCOMPARE(pending->value, std::optional<bool>(true));
    }

    void everyUnlockPlaysANewSplashThatLoadsTheSettingsAgain()
    {
        GateFixture g(true);
        g.mountUnlocked();
        QVERIFY(g.f.show());
        g.mountSwitch();
        // Mounting the first screen initialises the menu bar once; the count is then used to
        // detect a second load.
        QVERIFY(spinUntil([&] { return g.f.core.menuBar->inits.size() == 1; }));

        g.away(61s, 61s);
        QVERIFY(spinUntil([&] { return g.gate->splash() != nullptr; }));
        // The splash built after the unlock starts unmounted, so the settings load again only when
        // it mounts.
        QVERIFY(!g.gate->splash()->isMounted());
        g.mountSwitch();
        QVERIFY(spinUntil([&] { return g.f.core.menuBar->inits.size() == 2; }));
    }

    void screenshots()
    {
        for (const bool dark : { false, true }) {
            GateFixture g(true);
            // A refused check keeps the lock page on screen for the capture.
            g.f.biometrics->answer = FakeBiometrics::Answer::refuse;
            g.f.context().theme().setTheme(dark ? Theme::dark() : Theme::light());
            g.mount();
            QVERIFY(g.f.show(QSize(720, 560)));
            grabAsShown(g.f.window(), dark ? "lock-page-dark" : "lock-page-light");
            auto* title = qobject_cast<QLabel*>(byText(g.f.window(), g.f.context().l10n().lockTitle()));
            // The title must take its text colour from the theme holder in both light and dark.
            QCOMPARE(title->palette().color(QPalette::WindowText), ThemeHolder::of(title).foreground);
        }
    }
};

QTEST_MAIN(LockGateTest)
#include "tst_lock_gate.moc"
