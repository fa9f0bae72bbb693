/*
 * Searches the top-level widgets for the one named main-window and returns the first AppFrame
 * inside it, or null when there is none.
 */
#include "ui/platform/main_frame.h"

#include "ui/widgets/app_frame.h"

#include <QApplication>

AppFrame* mainFrame()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("main-window"))
            return widget->findChild<AppFrame*>();
    return nullptr;
}
