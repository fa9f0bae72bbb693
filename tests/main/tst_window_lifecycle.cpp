/*
 * Checks that WindowLifecycle turns the window's visibility into AppLifecycle states: hidden or
 * minimized gives paused, shown gives resumed. Another window taking the focus changes nothing. A
 * signal spy counts the stateChanged emissions, so the check covers repeated signals as well as
 * the final state.
 */
#include "main/window_lifecycle.h"
#include "state/app_lifecycle.h"

#include <QApplication>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>

using State = AppLifecycle::State;

class WindowLifecycleTest : public QObject {
    Q_OBJECT
private slots:
    void theWindowDecidesWhatIsTheBackground()
    {
        QMainWindow window;
        auto lifecycle = std::make_shared<AppLifecycle>();
        new WindowLifecycle(&window, lifecycle);
        QSignalSpy changes(lifecycle.get(), &AppLifecycle::stateChanged);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Only the hide and the second show are counted below, so this first show emitted no
        // change.
        QCOMPARE(lifecycle->state(), State::resumed);

        window.hide();
        QCOMPARE(lifecycle->state(), State::paused);
        window.show();
        QCOMPARE(lifecycle->state(), State::resumed);
        // Two emissions: one for the hide and one for the show.
        QCOMPARE(changes.size(), 2);

        // Another window taking the focus is no stay in the background.
        QWidget other;
        other.show();
        other.activateWindow();
        QApplication::processEvents();
        QCOMPARE(lifecycle->state(), State::resumed);
        // The count is unchanged, so the focus change sent no signal either.
        QCOMPARE(changes.size(), 2);

        // Checked at once: the offscreen platform echoes window states back later on its own.
        window.showMinimized();
        // Minimizing pauses synchronously, before any event loop pass.
        QCOMPARE(lifecycle->state(), State::paused);
        window.showNormal();
        QCOMPARE(lifecycle->state(), State::resumed);
    }
};

QTEST_MAIN(WindowLifecycleTest)
#include "tst_window_lifecycle.moc"
