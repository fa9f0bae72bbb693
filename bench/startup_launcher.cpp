// Starts the application the way the runner does (the library loaded by path, its entry point
// called, then the event loop) with a probe of the bench's own watching for the first paint, or
// with --landing for the first paint of the landing with the splash's wait skipped. The switch is
// the launcher's: the application reads nothing of it.
//   startup_launcher <path of app.so> [--landing]
#include "first_paint_probe.h"

#include <QLibrary>

#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_launcher <app library> [--landing]\n");
        return 2;
    }
    const QString libraryPath = QString::fromLocal8Bit(argv[1]);
    const bool landing = argc > 2 && std::strcmp(argv[2], "--landing") == 0;
    QApplication application(argc, argv);
    FirstPaintProbe probe(landing ? FirstPaintProbe::Target::landing : FirstPaintProbe::Target::window);
    QLibrary library(libraryPath);
    if (!library.load()) {
        std::fprintf(stderr, "cannot load %s\n", qPrintable(library.errorString()));
        return 1;
    }
    using EntryPoint = int (*)(int, const char* const*);
    auto entry = reinterpret_cast<EntryPoint>(library.resolve("tessevo_main"));
    if (!entry)
        return 1;
    const char* const arguments[] = { nullptr };
    if (entry(0, arguments) != 0)
        return 1;
    application.exec();
    // The app's shared objects are torn down with the process; the figure is already printed.
    std::fflush(stdout);
    std::_Exit(0);
}
