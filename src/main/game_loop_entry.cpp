// The app library's second entry point: a scripted scenario instead of the normal start-up. It
// sets only the process identity: no main window, tray, window lifecycle or MCP server, and no
// registry but the scenario's own.
#include "main/entry.h"

#include "async/spawn.h"
#include "game_loop/game_loop.h"
#include "game_loop/scenarios.h"
#include "main/process_identity.h"
#include "main/root_frame.h"
#include "state/registry.h"
#include "ui/widgets/app_fonts.h"
#include "ui/widgets/app_frame.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <atomic>

namespace {

// The runner's window: the frame fills it, at a width that shows the desktop shell.
QWidget* scenarioWindow()
{
    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("Tessevo"));
    window->resize(1280, 720);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    window->show();
    return window;
}

struct Stage {
    QPointer<QWidget> window;
    std::unique_ptr<Registry> registry;

    void mount(std::unique_ptr<Registry> scenarioRegistry)
    {
        if (!window)
            return;
        registry = std::move(scenarioRegistry);
        // A scripted run reads texts from its first step on, so its fonts come first.
        app_fonts::registerBundledFonts(app_fonts::bundledFontDir());
        window->layout()->addWidget(buildRootFrame(registry.get()));
    }

    // The views go before the controller and stores they watch.
    void tearDown()
    {
        delete window.data();
        if (registry)
            registry->dispose();
    }
};

} // namespace

int tessevo_game_loop(const TessevoGameLoopHost* host)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 1;
    // One run per process: the message handler it installs is process-wide.
    static std::atomic<bool> started = false;
    if (started.exchange(true))
        return 1;

    game_loop::GameLoopRun run;
    if (host)
        run.host = *host;
    setProcessIdentity();

    // The window and the registry of the scenario's launch, until the application quits.
    auto stage = std::make_shared<Stage>();
    stage->window = scenarioWindow();
    game_loop::MountRoot mount = [stage](std::unique_ptr<Registry> registry) { stage->mount(std::move(registry)); };
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [stage] { stage->tearDown(); });

    run.window = stage->window;
    run.scenarios = game_loop::standardScenarios(mount);
    run.close = [stage] {
        if (stage->window)
            stage->window->close();
        QCoreApplication::quit();
    };
    QTimer::singleShot(0, qApp, [run = std::move(run)] { spawn(game_loop::runGameLoop(run), "running the scenario"); });
    return 0;
}
