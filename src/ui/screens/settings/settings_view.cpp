#include "ui/screens/settings/settings_view.h"

SettingsView::SettingsView(UiContext& context, QWidget* parent)
    : QScrollArea(parent)
{
    Q_UNUSED(context);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(new QWidget);
}
