#include "ui/screens/profiles/controllers_tab.h"

ControllersTab::ControllersTab(UiContext& context, QWidget* parent)
    : QWidget(parent)
{
    Q_UNUSED(context);
}
