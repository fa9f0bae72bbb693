#include "ui/screens/landing/landing_layout.h"

#include <QBoxLayout>
#include <QWidget>

void addCentred(QBoxLayout* row, QWidget* column, int maxWidth)
{
    column->setMaximumWidth(maxWidth);
    column->setSizePolicy(QSizePolicy::Expanding, column->sizePolicy().verticalPolicy());
    // The column's stretch is far above the sides', so it takes all the width up to its maximum
    // and the rest goes to both sides alike.
    row->addStretch(1);
    row->addWidget(column, 1000);
    row->addStretch(1);
}
