/*
 * Drives DesktopTrayService over a Qt tray facility and a real QMainWindow, covering the menu's
 * entries, closing with and without tray mode, and quitting. init builds a fresh window, then the
 * tray, then the service for every test, and cleanup tears them down in the reverse order.
 * DesktopTray reports a tray as present, because the offscreen platform has none, unless a test
 * sets askPlatform.
 */
#include "main/qt_host_window.h"
#include "main/qt_tray_facility.h"
#include "platform/desktop_tray_service.h"

#include "l10n/locale_lookup.h"
#include "support/run_task.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QTest>

using testsupport::runTask;

namespace {

// The offscreen platform has no tray; these tests drive the icon and the window as on a
// desktop with one, unless a test asks the platform itself.
class DesktopTray : public QtTrayFacility {
public:
    // With askPlatform set, this defers to the base class, which reports whether the platform has
    // a tray; otherwise it always reports one.
    bool isAvailable() const override { return askPlatform ? QtTrayFacility::isAvailable() : true; }
    bool askPlatform = false;
};

} // namespace

class QtTrayTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QMainWindow> m_window;
    // Shared, because the service holds its own reference while the test keeps this one to inspect
    // the menu and the icon.
    std::shared_ptr<DesktopTray> m_tray;
    std::unique_ptr<DesktopTrayService> m_service;

    // Finds a menu entry by its object name (its key); this returns null if no entry has that key.
    QAction* action(const QString& key) const { return m_tray->menu()->findChild<QAction*>(key); }

private slots:
    void init()
    {
        m_window = std::make_unique<QMainWindow>();
        m_window->setObjectName("main-window");
        m_window->show();
        // The window must be exposed before the service exists, since the service reaches it only
        // through the finder lambda.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_tray = std::make_shared<DesktopTray>();
        m_service = std::make_unique<DesktopTrayService>(
            [] { return QtHostWindow::find(); }, m_tray, [] { return systemL10n(QStringList { "en-US" }); });
    }
    void cleanup()
    {
        // The service goes first, as it holds the tray and acts on the window; the window goes
        // last.
        m_service.reset();
        m_tray.reset();
        m_window.reset();
    }

    void theMenuCarriesItsKeysAndTexts()
    {
        // false leaves tray mode off; the menu is built either way.
        runTask(m_service->init(false));
        const QList<QAction*> actions = m_tray->menu()->actions();
        // Exactly three entries are expected: show/hide, a separator, and quit.
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions[0]->objectName(), QStringLiteral("show_hide"));
        QCOMPARE(actions[0]->text(), QStringLiteral("Show/Hide window"));
        QVERIFY(actions[1]->isSeparator());
        QCOMPARE(actions[2]->objectName(), QStringLiteral("quit"));
        QCOMPARE(actions[2]->text(), QStringLiteral("Quit"));
        QCOMPARE(m_tray->icon()->toolTip(), QStringLiteral("Tessevo"));
    }

    void inTrayModeClosingHidesAndShowHideBringsItBack()
    {
        runTask(m_service->init(true));
        // In tray mode close() returns false, because the close is refused and the window is only
        // hidden.
        QVERIFY(!m_window->close());
        QVERIFY(!m_window->isVisible());
        action("show_hide")->trigger();
        QVERIFY(m_window->isVisible());
    }

    void withoutATrayClosingClosesEvenInTrayMode()
    {
        m_tray->askPlatform = true;
        // With askPlatform set, availability must equal the platform's own answer; on a desktop
        // that has a tray, this case cannot be reached, so the test is skipped.
        QCOMPARE(m_tray->isAvailable(), QSystemTrayIcon::isSystemTrayAvailable());
        if (m_tray->isAvailable())
            QSKIP("this desktop has a tray");
        runTask(m_service->init(true));
        // Tray mode is still recorded, yet with no tray available the close goes through.
        QVERIFY(m_service->trayMode());
        QVERIFY(m_window->close());
        QVERIFY(!m_window->isVisible());
    }

    void withoutTrayModeClosingCloses()
    {
        runTask(m_service->init(false));
        QVERIFY(m_window->close());
        QVERIFY(!m_window->isVisible());
    }

    void quitRemovesTheTrayAndClosesTheHiddenWindow()
    {
        runTask(m_service->init(true));
        QVERIFY(!m_window->close());
        QVERIFY(!m_window->isVisible());
        action("quit")->trigger();
        // After quit, the tray facility holds no icon.
        QVERIFY(!m_tray->icon());
        // Closed for good: the close listener is gone, so nothing cancels it any more.
        m_window->show();
        QVERIFY(m_window->close());
    }
};

QTEST_MAIN(QtTrayTest)
#include "tst_qt_tray.moc"
