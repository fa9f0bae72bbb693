#include "ui/widgets/clear_scroll_area.h"

#include <QScrollArea>

void makeClearScrollArea(QScrollArea* area)
{
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidgetResizable(true);
    area->viewport()->setAutoFillBackground(false);
}

void setClearWidget(QScrollArea* area, QWidget* widget)
{
    area->setWidget(widget);
    // QScrollArea::setWidget turns the widget's own fill on.
    widget->setAutoFillBackground(false);
}
