/*
 * Sets the main window's name, title and sizes, and shows it centred on the primary screen; the
 * object name is what QtHostWindow::find looks for.
 */
#include "main/main_window.h"

#include <QGuiApplication>
#include <QScreen>

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("main-window"));
    setWindowTitle(QStringLiteral("Tessevo for UniFi"));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(kWidth, kHeight);
}

void MainWindow::showCentred()
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        // Only the position changes here; the size set in the constructor is kept.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
}
