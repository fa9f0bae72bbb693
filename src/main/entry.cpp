#include "main/entry.h"

#include "main/main_window.h"

#include <QGuiApplication>
#include <QScreen>

int tessevo_main(int argc, const char* const* argv)
{
    // The arguments are accepted for symmetry with the runner; the application takes no options.
    Q_UNUSED(argc);
    Q_UNUSED(argv);

    // Owned by the application for its whole life; Qt quits when it closes.
    auto* window = new MainWindow();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showCentred();
    return 0;
}
