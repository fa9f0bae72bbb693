/*
 * Runs the application entry point in-process and checks what it leaves behind. That covers the
 * visible main window with its title and sizes, and one Registry parented directly to the
 * application. It also covers the application identity, the desktop tray service as the menu-bar
 * service, and a lifecycle state that follows the window's visibility. tessevo_main returns 0
 * while its window stays open, so the test's own event loop drives everything afterwards.
 * initTestCase points XDG_DATA_HOME at a temporary folder before the launch reads any stored
 * settings.
 */
#include "main/entry.h"
#include "main/main_window.h"
#include "platform/desktop_tray_service.h"
#include "state/app_lifecycle.h"
#include "state/app_providers.h"
#include "state/registry.h"
#include "ui/widgets/app_fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTest>

class EntryTest : public QObject {
    Q_OBJECT
private slots:
    // The launch reads the MCP settings (and stores a token when none is stored): never the user's own.
    void initTestCase()
    {
        // m_data is created with the test object, so its folder exists before any slot runs.
        QVERIFY(m_data.isValid());
        // This must be set before tessevo_main runs, or the stores would open under the user's
        // real data folder.
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
    }

    void entryPointOpensTheWindowAndCreatesTheRegistry()
    {
        // The font folder comes from a build-time macro, so the bundled fonts resolve without an
        // installed copy.
        app_fonts::useBundledFontDir(QStringLiteral(TESSEVO_APP_FONT_DIR));
        // argc 0 and a null argv; the call returns 0 with the window still open rather than
        // blocking in an event loop.
        QCOMPARE(tessevo_main(0, nullptr), 0);
        // The bundled fonts wait for the first frame, which draws no text, and follow it at once.
        const auto bundledFontsRegistered
            = [] { return QFontDatabase::applicationFontFamilies(0).contains(QLatin1String(app_fonts::kNotoSansFamily)); };
        // Id 0 is the first application font the process adds. Right after launch no font has been
        // added yet; only once the event loop runs past the first frame does id 0 resolve to the
        // bundled family.
        QVERIFY(!bundledFontsRegistered());
        QVERIFY(QTest::qWaitFor(bundledFontsRegistered, 5000));
        MainWindow* window = nullptr;
        // Scans every top-level widget and keeps the last MainWindow found; none found fails the
        // next check.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* main = qobject_cast<MainWindow*>(widget))
                window = main;
        }
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Tessevo for UniFi"));
        QCOMPARE(window->size(), QSize(1180, 820));
        // Asking for less than the minimum clamps the window to 720 × 560.
        window->resize(300, 200);
        QCOMPARE(window->size(), QSize(720, 560));
        const QList<Registry*> registries
            = QCoreApplication::instance()->findChildren<Registry*>(Qt::FindDirectChildrenOnly);
        QCOMPARE(registries.size(), 1);
        Registry& registry = *registries.first();

        // The desktop parts only the application can make.
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Tessevo"));
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Tessevo"));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("2.4.0"));
        // The cast succeeds only if the menu-bar service is the desktop tray implementation.
        QVERIFY(std::dynamic_pointer_cast<DesktopTrayService>(registry.read(menuBarServiceProvider)));
        const auto lifecycle = registry.read(appLifecycleProvider);
        QCOMPARE(lifecycle->state(), AppLifecycle::State::resumed);
        // Hiding and showing change the lifecycle state synchronously, with no event loop pass in
        // between.
        window->hide();
        QCOMPARE(lifecycle->state(), AppLifecycle::State::paused);
        window->show();
        QCOMPARE(lifecycle->state(), AppLifecycle::State::resumed);
        // Closes the window so no top-level widget outlives the check.
        window->close();
    }

private:
    // Destroyed with the test object, which removes the temporary data folder after every slot has
    // run.
    QTemporaryDir m_data;
};

QTEST_MAIN(EntryTest)
#include "tst_entry.moc"
