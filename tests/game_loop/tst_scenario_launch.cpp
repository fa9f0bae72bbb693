/*
 * Tests launch(), which starts the app with LaunchOptions, mounts the root view through a
 * MountRoot callback and waits for a named first screen, noting both steps on the driver. Stage's
 * window has a zero-margin layout that mount() adds the root frame to. mount() also keeps the
 * scenario's Registry, so tests can read the profile store. main points the data and home folders
 * at temporary directories, and each test checks that the data folder stays empty.
 */
#include "game_loop/live_driver.h"
#include "game_loop/scenario_launch.h"
#include "main/root_frame.h"
#include "state/app_providers.h"
#include "state/registry.h"
#include "storage/profile_store.h"
#include "support/run_task.h"
#include "ui/widgets/app_frame.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace game_loop;
using namespace std::chrono_literals;
using testsupport::runTask;

namespace {

// Set in main before any test runs.
QString dataHome;

// The scenario window with the root view mounted the way the entry point mounts it.
struct Stage {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::unique_ptr<Registry> registry;
    std::shared_ptr<LiveDriver> driver;

    Stage()
    {
        window->resize(1280, 720);
        new QVBoxLayout(window.get());
        window->layout()->setContentsMargins(0, 0, 0, 0);
        window->show();
        driver = std::make_shared<LiveDriver>(window.get());
    }
    // The window and the root frame inside it are destroyed before the registry they were built
    // from is disposed.
    ~Stage()
    {
        window.reset();
        if (registry)
            registry->dispose();
    }
    MountRoot mount()
    {
        return [this](std::unique_ptr<Registry> scenarioRegistry) {
            registry = std::move(scenarioRegistry);
            window->layout()->addWidget(buildRootFrame(registry.get()));
        };
    }
};

QStringList filesIn(const QString& folder)
{
    QStringList found;
    QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        found.append(entry);
    return found;
}

} // namespace

class ScenarioLaunchTest : public QObject {
    Q_OBJECT
private slots:
    void theDefaultsOpenOnTheSampleProfiles()
    {
        Stage s;
        runTask(launch(s.driver, s.mount(), "profile-id1"), 40000);
        QCOMPARE(s.driver->notes,
            (QStringList { "app started (failing=false, onboardingSeen=true)", "first screen ready (profile-id1)" }));
        // The default options bring two sample profiles, so the second one's key is shown as well.
        QVERIFY(s.driver->byKey("profile-id2"));
        const auto profiles = s.registry->read(profileStoreProvider);
        QCOMPARE(runTask(profiles->selectedId()), "id1");
        QCOMPARE(runTask(profiles->list()).size(), 2);
        // The launch left no file behind in the data folder.
        QCOMPARE(filesIn(dataHome), QStringList());
    }

    void aFirstStartOpensOnTheFirstUsePages()
    {
        Stage s;
        LaunchOptions options;
        options.onboardingSeen = false;
        // No profiles at all, so the store has no selection and an empty list.
        options.profiles = {};
        runTask(launch(s.driver, s.mount(), "onboarding-next", options), 40000);
        QCOMPARE(s.driver->notes,
            (QStringList {
                "app started (failing=false, onboardingSeen=false)", "first screen ready (onboarding-next)" }));
        const auto profiles = s.registry->read(profileStoreProvider);
        QCOMPARE(runTask(profiles->selectedId()), std::nullopt);
        QVERIFY(runTask(profiles->list()).isEmpty());
        QCOMPARE(filesIn(dataHome), QStringList());
    }
};

int main(int argc, char** argv)
{
    // No test reaches the user's own stores: anything written there would land in these folders.
    QTemporaryDir data;
    QTemporaryDir home;
    // Both are set before the application and the tests start.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    qputenv("HOME", home.path().toUtf8());
    dataHome = data.path();
    QApplication application(argc, argv);
    ScenarioLaunchTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scenario_launch.moc"
