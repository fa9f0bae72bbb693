#pragma once

#include <QAbstractItemView>
#include <QColor>
#include <QImage>

// The colour just inside the left edge of a painted list's row, half-way down: where the row's
// card and the keyboard's focus ring are drawn.
inline QColor rowEdgeColour(QAbstractItemView* list, int row)
{
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    return list->viewport()->grab().toImage().pixelColor(rect.left() + 1, rect.center().y());
}
