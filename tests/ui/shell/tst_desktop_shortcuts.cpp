/*
 * Checks the desktop shell's keyboard shortcuts by pressing one key with a command modifier plus
 * optional extra modifiers on the focused widget, then reading the app state the fixture records.
 * The key should open settings, open the console switcher, select a home tab, or do nothing. Each
 * data row gives a Situation that the test applies before the key: connected or landing, wifi
 * entry hidden, settings open, or switcher dialog open and focused. Changes are measured against
 * the length of f.core.states taken just before the click. A second test sends shortcuts to a
 * focused control inside the shell rather than to the shell itself.
 */
#include "support/spin_until.h"
#include "support/ui/pending_task.h"
#include "support/ui/shell_profiles.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/shell/app_scaffold.h"
#include "ui/shell/console_switcher.h"
#include "ui/widgets/navigator.h"

#include <QApplication>
#include <QTest>

using namespace testsupport;

namespace {

// Outcome a row expects; only tab rows put a real HomeTab value in the tab column, all others put
// -1.
enum class Expect { nothing, settings, switcher, tab };

// Preconditions for one row; the defaults describe a connected home screen with all four tab
// entries and no dialog.
struct Situation {
    // When false the fixture is never connected, so the shell stays on the landing screen.
    bool home = true;
    bool wifi = true; // false: three tab entries
    bool settingsOpen = false;
    // When true the console switcher is opened and one of its controls takes focus before the key
    // is sent.
    bool inDialog = false;
};

} // namespace

// Registration lets QTest data columns carry these types inside QVariant.
Q_DECLARE_METATYPE(Expect)
Q_DECLARE_METATYPE(Situation)

class DesktopShortcutsTest : public QObject {
    Q_OBJECT
private slots:
    void keysActOnlyInTheirExactCombination_data()
    {
        // Modifier acting as the command key; the test sends it as command | extra, so extra adds
        // to it and never replaces it.
        QTest::addColumn<Qt::KeyboardModifiers>("command");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("extra");
        QTest::addColumn<Situation>("situation");
        QTest::addColumn<Expect>("expect");
        QTest::addColumn<int>("tab");
        const Situation home;
        Situation settings;
        settings.settingsOpen = true;
        Situation threeEntries;
        threeEntries.wifi = false;
        Situation landing;
        landing.home = false;
        Situation dialog;
        dialog.inDialog = true;
        // Every row in the loop is added twice, once per command modifier, with the row name
        // prefixed, e.g. "Ctrl 1" and "Meta 1".
        for (const auto& [command, name] : { std::pair { Qt::KeyboardModifiers(Qt::ControlModifier), "Ctrl" },
                 std::pair { Qt::KeyboardModifiers(Qt::MetaModifier), "Meta" } }) {
            const auto row = [&](const char* what) -> QTestData& {
                return QTest::newRow(qPrintable(QString("%1 %2").arg(name, what)));
            };
            row(",") << command << int(Qt::Key_Comma) << Qt::KeyboardModifiers() << home << Expect::settings << -1;
            row("Shift P") << command << int(Qt::Key_P) << Qt::KeyboardModifiers(Qt::ShiftModifier) << home
                           << Expect::switcher << -1;
            // Digits pick entries by position in the visible list; with four entries, 1 gives
            // create, 2 vouchers, 3 wifi and 4 controllers.
            row("1") << command << int(Qt::Key_1) << Qt::KeyboardModifiers() << home << Expect::tab
                     << int(HomeTab::create);
            row("2 with the settings open") << command << int(Qt::Key_2) << Qt::KeyboardModifiers() << settings
                                            << Expect::tab << int(HomeTab::vouchers);
            row("3") << command << int(Qt::Key_3) << Qt::KeyboardModifiers() << home << Expect::tab
                     << int(HomeTab::wifi);
            row("4") << command << int(Qt::Key_4) << Qt::KeyboardModifiers() << home << Expect::tab
                     << int(HomeTab::controllers);
            // With wifi hidden only three entries remain, so 3 reaches controllers and 4 has no
            // target.
            row("3 of three entries") << command << int(Qt::Key_3) << Qt::KeyboardModifiers() << threeEntries
                                      << Expect::tab << int(HomeTab::controllers);
            row("4 of three entries") << command << int(Qt::Key_4) << Qt::KeyboardModifiers() << threeEntries
                                      << Expect::nothing << -1;
            row("5") << command << int(Qt::Key_5) << Qt::KeyboardModifiers() << home << Expect::nothing << -1;
            // The digit must arrive with the command modifier and nothing else; keypad, Alt or
            // Shift added to it must be ignored.
            row("keypad 1") << command << int(Qt::Key_1) << Qt::KeyboardModifiers(Qt::KeypadModifier) << home
                            << Expect::nothing << -1;
            row("Alt 1") << command << int(Qt::Key_1) << Qt::KeyboardModifiers(Qt::AltModifier) << home
                         << Expect::nothing << -1;
            row("Shift 1") << command << int(Qt::Key_1) << Qt::KeyboardModifiers(Qt::ShiftModifier) << home
                           << Expect::nothing << -1;
            row("Shift ,") << command << int(Qt::Key_Comma) << Qt::KeyboardModifiers(Qt::ShiftModifier) << home
                           << Expect::nothing << -1;
            row("P without Shift") << command << int(Qt::Key_P) << Qt::KeyboardModifiers() << home << Expect::nothing
                                   << -1;
            row("Alt Shift P") << command << int(Qt::Key_P)
                               << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::AltModifier) << home << Expect::nothing
                               << -1;
            // The landing screen and an open dialog both swallow the shortcuts.
            row("1 on the landing screen")
                << command << int(Qt::Key_1) << Qt::KeyboardModifiers() << landing << Expect::nothing << -1;
            row(", in a dialog") << command << int(Qt::Key_Comma) << Qt::KeyboardModifiers() << dialog
                                 << Expect::nothing << -1;
            row("1 in a dialog") << command << int(Qt::Key_1) << Qt::KeyboardModifiers() << dialog << Expect::nothing
                                 << -1;
        }
        // Added once, outside the loop: Ctrl and Meta pressed together are not an exact
        // combination either.
        QTest::newRow("Ctrl Meta ,") << Qt::KeyboardModifiers(Qt::ControlModifier) << int(Qt::Key_Comma)
                                     << Qt::KeyboardModifiers(Qt::MetaModifier) << home << Expect::nothing << -1;
    }
    void keysActOnlyInTheirExactCombination()
    {
        QFETCH(Qt::KeyboardModifiers, command);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, extra);
        QFETCH(Situation, situation);
        QFETCH(Expect, expect);
        QFETCH(int, tab);
        UiFixture f;
        if (situation.home)
            QVERIFY(connectFirst(f));
        if (!situation.wifi)
            runTask(f.app().setWifiVisible(false));
        // Controllers is the starting tab. In row "4" the expected tab is also controllers, so
        // only the state-count check in the tab case shows that anything happened.
        f.app().selectTab(HomeTab::controllers);
        if (situation.settingsOpen)
            f.app().openSettings();
        // A plain QWidget body is enough because only the shell's key handling is under test.
        f.frame()->setContent(new AppScaffold(f.context(), [] { return new QWidget; }));
        QVERIFY(f.show(QSize(1400, 900)));
        QWidget* shell = byKey(f.window(), "desktop-shell");
        QVERIFY(shell);
        // keyClick goes to the focused widget, so the shell must own focus before any key is sent.
        QVERIFY(spinUntil([&] { return QApplication::focusWidget() == shell; }));

        std::shared_ptr<Pending<bool>> dialog;
        if (situation.inDialog) {
            // The switcher stays pending while the test runs. Its page keyed
            // "switcher-add-profile" takes focus so that the key lands inside the dialog.
            dialog = startVoid(showConsoleSwitcher(shell));
            QWidget* page = waitForKey(f.window(), "switcher-add-profile");
            QVERIFY(page);
            page->setFocus();
            QVERIFY(spinUntil([&] { return QApplication::focusWidget() == page; }));
        }
        // Taken just before the click; any growth afterwards means the key changed app state.
        const qsizetype before = f.core.states.size();
        const HomeTab tabBefore = f.state().tab;
        // The key goes to whichever widget holds focus now: the shell, or the dialog page in
        // dialog rows.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), command | extra);

        switch (expect) {
        case Expect::nothing:
            // A short wait lets any queued reaction run before asserting that nothing changed.
            QTest::qWait(20);
            QCOMPARE(f.core.states.size(), before);
            QCOMPARE(f.state().tab, tabBefore);
            // The switcher page must exist exactly when a dialog was opened: a nothing row neither
            // opens the switcher nor closes an open one.
            QVERIFY(!byKey(f.window(), "switcher-add-profile") == !situation.inDialog);
            break;
        case Expect::settings:
            QVERIFY(f.state().settingsOpen);
            break;
        case Expect::switcher:
            QVERIFY(waitForKey(f.window(), "switcher-add-profile"));
            // Opening the switcher adds no recorded app state.
            QCOMPARE(f.core.states.size(), before);
            break;
        case Expect::tab: {
            QCOMPARE(f.state().tab, HomeTab(tab));
            QVERIFY(!f.state().settingsOpen);
            // The settings close first, then the tab is chosen.
            QVERIFY(f.core.states.size() >= before + 2);
            // states.at(before) is the first state recorded after the key. It must hold the old
            // tab with the settings closed, so the close comes before the tab change. Example:
            // settings row, tabBefore controllers, Ctrl 2 gives first {closed, controllers}, then
            // a later state with vouchers.
            const AppState closed = f.core.states.at(before);
            QVERIFY(!closed.settingsOpen);
            QCOMPARE(closed.tab, tabBefore);
            break;
        }
        }
        // Closes the switcher left open by dialog rows and switcher rows, then waits until its
        // page is gone.
        if (situation.inDialog || expect == Expect::switcher) {
            f.context().navigator().popRoute();
            QVERIFY(spinUntil([&] { return !byKey(f.window(), "switcher-add-profile"); }));
        }
    }

    void aFocusedControlInsideTheShellStillGetsTheShortcuts()
    {
        UiFixture f;
        QVERIFY(connectFirst(f));
        f.frame()->setContent(new AppScaffold(f.context(), [] { return new QWidget; }));
        QVERIFY(f.show(QSize(1400, 900)));
        QWidget* settings = byKey(f.window(), "settings-button");
        // Focus sits on a child button, not on the shell itself.
        settings->setFocus();
        QVERIFY(spinUntil([&] { return QApplication::focusWidget() == settings; }));
        // The click is sent to the button directly, so the shortcut must still reach the shell
        // from a child.
        QTest::keyClick(settings, Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(f.state().tab, HomeTab::vouchers);
        // A tap on a rail button leaves the focus with the shell, so the keys keep working.
        QVERIFY(tapKey(f.window(), "desktop-profile-p2"));
        // Wait for the connection to the tapped profile to finish before checking where focus
        // ended up.
        QVERIFY(spinUntil([&] { return !f.state().connecting && f.state().selectedProfileId == "p2"; }));
        QWidget* focused = QApplication::focusWidget();
        // After the tap, focus must still be a descendant of the shell for the next shortcut to
        // work.
        QVERIFY(focused && byKey(f.window(), "desktop-shell")->isAncestorOf(focused));
        QTest::keyClick(focused, Qt::Key_Comma, Qt::ControlModifier);
        QVERIFY(f.state().settingsOpen);
    }
};

QTEST_MAIN(DesktopShortcutsTest)
#include "tst_desktop_shortcuts.moc"
