#pragma once

class QBoxLayout;
class QScrollArea;
class QWidget;

// A vertically scrolling area that draws nothing of its own, so the background behind it shows:
// no frame, no horizontal scroll bar, its widget as wide as the view.
void makeClearScrollArea(QScrollArea* area);
// Places the widget in the area; the area would otherwise fill it with the window colour.
void setClearWidget(QScrollArea* area, QWidget* widget);

// Puts the column in the row as wide as the row allows up to `maxWidth`, centred.
void addCentred(QBoxLayout* row, QWidget* column, int maxWidth);
