#include "main/entry.h"

#include "main/main_window.h"
#include "state/registry.h"

#include <QCoreApplication>

int tessevo_main(int argc, const char* const* argv)
{
    // The arguments are accepted for symmetry with the runner; the application takes no options.
    Q_UNUSED(argc);
    Q_UNUSED(argv);

    // Owned by the application for its whole life; Qt quits when it closes.
    auto* window = new MainWindow();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showCentred();

    // The shared objects live as long as the application object; their entries are created when
    // the views first read them, and disposed in reverse order when the application ends.
    new Registry(QCoreApplication::instance());
    return 0;
}
