// Hosts the scenario driver from outside: loads the app library as the runner does, tells it
// which scenario to play and prints the report it hands back. The exit code is 0 only for a report
// with "result=ok", 1 for any other report, 2 when the run could not start.
#include "../src/main/game_loop_host.h"
#include "engine_project.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

using GameLoopEntry = int (*)(const TessevoGameLoopHost*);

constexpr char kSeparator = '/';
constexpr char kEntryName[] = "tessevo_game_loop";

int usage(const QString& message)
{
    std::fprintf(stderr, "scenario_host: %s\n", message.toLocal8Bit().constData());
    return 2;
}

// Reads the context as the int pointer main put in the host, the address of its number, and copies
// the value out.
int answerScenario(void* context, int* number)
{
    *number = *static_cast<const int*>(context);
    return 1;
}

// Prints the report and flushes before asking the event loop to end, so the text is out before
// exec returns; the exit code is 0 only when one line is exactly "result=ok", and a line that
// merely contains it gives 1.
int receiveReport(void*, const char* report)
{
    std::fputs(report, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    const QStringList lines = QString::fromUtf8(report).split(QLatin1Char('\n'));
    QCoreApplication::exit(lines.contains(QStringLiteral("result=ok")) ? 0 : 1);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 1)
        return usage(QStringLiteral("usage: scenario_host <number> | --no-host"));
    // With "--no-host" the number check is skipped, and the entry point gets a null host below.
    const bool withHost = arguments.first() != QLatin1String("--no-host");
    bool isNumber = false;
    int number = arguments.first().toInt(&isNumber);
    if (withHost && !isNumber)
        return usage(QStringLiteral("not a scenario number: %1").arg(arguments.first()));

    const std::string folder = QDir(QCoreApplication::applicationDirPath()).absolutePath().toStdString();
    std::string libraryPath;
    try {
        // No arguments are passed, since only the project's library path is used here.
        const EngineProject project = EngineProject::onDataFolder(kSeparator, {});
        libraryPath = resolveProjectPath(folder, project.applicationLibrary, kSeparator);
    } catch (const std::invalid_argument& error) {
        return usage(QString::fromUtf8(error.what()));
    }
    QLibrary library(QString::fromStdString(libraryPath));
    if (!library.load())
        return usage(QStringLiteral("cannot load the application library: %1").arg(library.errorString()));
    auto entry = reinterpret_cast<GameLoopEntry>(library.resolve(kEntryName));
    if (!entry)
        return usage(QStringLiteral("the application library has no %1").arg(QString::fromLatin1(kEntryName)));

    // The host points at number, a local of main, which outlives the event loop.
    const TessevoGameLoopHost host { &number, answerScenario, receiveReport };
    // A non-zero start status exits with 2, as every failure before the loop does.
    if (entry(withHost ? &host : nullptr) != 0)
        return usage(QStringLiteral("the scenario could not start"));
    return application.exec();
}
