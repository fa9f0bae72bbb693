/*
 * Tests DesktopTrayService, which ties a host window to a system tray. In tray mode, closing the
 * window only hides it. The tray menu toggles the window or quits, and pointer presses either
 * bring the window forward or pop up the menu. FakeWindow records show, hide, restore and focus
 * calls and lets close listeners veto a close. FakeTray records every call and holds the
 * registered listener so the tests can fire menu choices and pointer events. Each test gets a new
 * service from init, and the service's init(trayMode) must run before any tray event reaches it.
 */
#include "platform/desktop_tray_service.h"

#include "l10n/locale_lookup.h"
#include "support/run_task.h"

#include <QMap>
#include <QTest>

using testsupport::runTask;

namespace {

class FakeWindow : public HostWindow {
public:
    // Ids start at 1 and only grow, so a removed id is never handed out again.
    int addCloseListener(CloseListener listener) override
    {
        listeners.insert(++lastId, std::move(listener));
        return lastId;
    }
    void removeCloseListener(int id) override { listeners.remove(id); }
    bool isVisible() const override { return visible; }
    bool isFocused() const override { return focused; }
    bool isMinimized() const override { return minimized; }
    void show() override
    {
        calls.append("show");
        visible = true;
    }
    void hide() override
    {
        calls.append("hide");
        visible = false;
        focused = false;
    }
    void restore() override
    {
        calls.append("restore");
        minimized = false;
    }
    void focus() override
    {
        calls.append("focus");
        focused = true;
    }
    void close() override
    {
        // QMap walks the listeners in id order; the first one that returns true vetoes the close,
        // leaving closed false, so any hiding has to be done by that listener itself.
        for (const CloseListener& listener : listeners)
            if (listener())
                return;
        closed = true;
        visible = false;
    }

    QMap<int, CloseListener> listeners;
    int lastId = 0;
    QStringList calls;
    bool visible = true;
    bool focused = true;
    bool minimized = false;
    bool closed = false; // with the last window closed the application ends
};

class FakeTray : public TrayFacility {
public:
    bool isAvailable() const override { return available; }
    void addListener(TrayListener* added) override
    {
        calls.append("listen");
        // Only the most recent listener is kept; choose and the pointer events go to it.
        listener = added;
    }
    void removeListener(TrayListener* removed) override
    {
        calls.append("unlisten");
        // Removing a listener other than the current one leaves the current one in place.
        if (listener == removed)
            listener = nullptr;
    }
    void setIcon(const QString& assetPath) override { calls.append("icon " + assetPath); }
    void setToolTip(const QString& text) override { calls.append("tooltip " + text); }
    void setContextMenu(const QList<TrayMenuItem>& items) override
    {
        calls.append("menu");
        menu = items;
    }
    void popUpContextMenu() override { calls.append("popup"); }
    void destroy() override { calls.append("destroy"); }

    // Calls the listener directly, so it needs init to have registered one first.
    void choose(const QString& key) { listener->onTrayMenuItem(key); }

    TrayListener* listener = nullptr;
    bool available = true;
    QStringList calls;
    QList<TrayMenuItem> menu;
};

} // namespace

class DesktopTrayServiceTest : public QObject {
    Q_OBJECT

    std::shared_ptr<FakeWindow> m_window;
    std::shared_ptr<FakeTray> m_tray;
    std::unique_ptr<DesktopTrayService> m_service;

private slots:
    void init()
    {
        m_window = std::make_shared<FakeWindow>();
        m_tray = std::make_shared<FakeTray>();
        // The callback hands out the same shared window the test inspects, so the test sees every
        // call the service makes.
        auto window = m_window;
        m_service = std::make_unique<DesktopTrayService>([window] { return window; }, m_tray,
            [] {
                // German comes before US English, so the service is expected to build the tray in
                // German.
                return systemL10n(QStringList { "de-DE", "en-US" });
            });
    }

    void theTrayIsBuiltOnceInTheSystemLanguage()
    {
        // A second init and a later setEnabled(false) must not rebuild, repaint or tear down the
        // tray, so the recorded calls show a single setup.
        runTask(m_service->init(false));
        runTask(m_service->init(true));
        runTask(m_service->setEnabled(false));
        const AppLocalizations german = lookupAppLocalizations(AppLocale("de"));
        QCOMPARE(m_tray->calls,
            (QStringList { "listen", "icon assets/tray/tray_icon.ico", "tooltip " + german.trayTooltip(), "menu" }));
        QCOMPARE(m_tray->menu,
            (QList<TrayMenuItem> { TrayMenuItem::item("show_hide", german.trayShowHide()), TrayMenuItem::divider(),
                TrayMenuItem::item("quit", german.trayQuit()) }));
        // The repeated init also added no second close listener.
        QCOMPARE(m_window->listeners.size(), 1);
    }

    void everySwitchShowsAndFocusesTheWindow()
    {
        m_window->visible = false;
        m_window->focused = false;
        m_window->minimized = true;
        runTask(m_service->init(false));
        // A minimised, hidden window is restored first, then shown and focused.
        QCOMPARE(m_window->calls, (QStringList { "restore", "show", "focus" }));
        m_window->calls.clear();
        runTask(m_service->setEnabled(true));
        runTask(m_service->setEnabled(false));
        // Each setEnabled, on or off, shows and focuses the window again; no restore happens
        // because the window is no longer minimised.
        QCOMPARE(m_window->calls, (QStringList { "show", "focus", "show", "focus" }));
    }

    void closingHidesOnlyInTrayMode_data()
    {
        QTest::addColumn<bool>("trayMode");
        QTest::addColumn<bool>("trayAvailable");
        QTest::newRow("tray mode") << true << true;
        QTest::newRow("normal mode") << false << true;
        QTest::newRow("tray mode without a tray") << true << false;
        QTest::newRow("normal mode without a tray") << false << false;
    }
    void closingHidesOnlyInTrayMode()
    {
        QFETCH(bool, trayMode);
        QFETCH(bool, trayAvailable);
        m_tray->available = trayAvailable;
        runTask(m_service->init(trayMode));
        // trayMode reports the stored setting even when no tray is available to honour it.
        QCOMPARE(m_service->trayMode(), trayMode); // the setting stays as stored
        m_window->close();
        // The window hides only with tray mode on and a tray present; otherwise the close goes
        // through and the application would end.
        const bool hides = trayMode && trayAvailable;
        QCOMPARE(m_window->closed, !hides);
        QCOMPARE(m_window->visible, false);
        if (hides) {
            m_tray->choose("show_hide");
            // After hiding, choosing show_hide from the menu brings the window back and focuses
            // it.
            QVERIFY(m_window->visible && m_window->focused);
        }
    }

    void showHideTogglesTheWindow_data()
    {
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<QStringList>("calls");
        // Only a window that is both visible and focused is hidden; every other state is brought
        // forward, with a restore first when minimised.
        QTest::newRow("visible and focused") << true << true << false << QStringList { "hide" };
        QTest::newRow("visible without focus") << true << false << false << QStringList { "show", "focus" };
        QTest::newRow("minimised") << true << false << true << QStringList { "restore", "show", "focus" };
        QTest::newRow("hidden") << false << false << false << QStringList { "show", "focus" };
    }
    void showHideTogglesTheWindow()
    {
        QFETCH(bool, visible);
        QFETCH(bool, focused);
        QFETCH(bool, minimized);
        QFETCH(QStringList, calls);
        runTask(m_service->init(true));
        m_window->calls.clear();
        m_window->visible = visible;
        m_window->focused = focused;
        m_window->minimized = minimized;
        m_tray->choose("show_hide");
        QCOMPARE(m_window->calls, calls);
    }

    void quitEndsTheApplicationEvenInTrayMode()
    {
        runTask(m_service->init(true));
        m_tray->calls.clear();
        m_tray->choose("quit");
        // Quit first unregisters from the tray and destroys it, then closes the window with its
        // close listener already removed, so tray mode cannot veto it.
        QCOMPARE(m_tray->calls, (QStringList { "unlisten", "destroy" }));
        QVERIFY(m_window->listeners.isEmpty());
        QVERIFY(m_window->closed);
    }

    void pointerPressesShowTheWindowOrTheMenu()
    {
        runTask(m_service->init(true));
        m_window->calls.clear();
        m_tray->calls.clear();
        // Releases do nothing; only presses act.
        m_tray->listener->onTrayPointer(TrayPointerEvent::leftRelease);
        m_tray->listener->onTrayPointer(TrayPointerEvent::rightRelease);
        QVERIFY(m_window->calls.isEmpty() && m_tray->calls.isEmpty());
        m_tray->listener->onTrayPointer(TrayPointerEvent::rightPress);
        QCOMPARE(m_tray->calls, QStringList { "popup" });
        m_tray->listener->onTrayPointer(TrayPointerEvent::leftPress);
        // A left press shows and focuses the window; no restore, as it is not minimised.
        QCOMPARE(m_window->calls, (QStringList { "show", "focus" }));
    }

    void aMissingWindowFailsTheCall()
    {
        // A window callback that yields null makes init fail with HostWindowMissing.
        DesktopTrayService service([] { return std::shared_ptr<HostWindow>(); }, m_tray, [] { return systemL10n(); });
        QVERIFY_THROWS_EXCEPTION(HostWindowMissing, runTask(service.init(true)));
    }

    void destroyingTheServiceLeavesNoListenerBehind()
    {
        runTask(m_service->init(true));
        // Destroying the service removes both its window and tray listeners, so a later close is
        // no longer vetoed.
        m_service.reset();
        QVERIFY(m_window->listeners.isEmpty());
        QCOMPARE(m_tray->listener, nullptr);
        m_window->close();
        QVERIFY(m_window->closed);
    }
};

QTEST_GUILESS_MAIN(DesktopTrayServiceTest)
#include "tst_desktop_tray_service.moc"
