// The start-up baseline: a bare main window of the application's size, nothing else.
#include "first_paint_probe.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    FirstPaintProbe probe;
    QMainWindow window;
    window.resize(1180, 820);
    window.setWindowTitle(QStringLiteral("Tessevo for UniFi"));
    window.show();
    return application.exec();
}
