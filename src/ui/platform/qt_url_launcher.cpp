#include "ui/platform/qt_url_launcher.h"

#include <QDesktopServices>

QCoro::Task<bool> QtUrlLauncher::open(QUrl url)
{
    // Hands the address to the system and returns at once; the browser opens on its own.
    co_return QDesktopServices::openUrl(url);
}
