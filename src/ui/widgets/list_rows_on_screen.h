#pragma once

#include <QList>
#include <QPair>
#include <QRect>

class QListView;

// The rows of a one-column list drawn on its viewport now, top to bottom, with their rectangles
// in the viewport's coordinates: what a painted list hands a driver as its keyed items.
QList<QPair<int, QRect>> listRowsOnScreen(const QListView& list);
