#pragma once

class QScrollArea;
class QWidget;

// A vertically scrolling area that draws nothing of its own, so the background behind it shows:
// no frame, no horizontal scroll bar, its widget as wide as the view, the vertical bar only
// while something scrolls. Qt fills a scroll area's viewport with the base colour by default.
void makeClearScrollArea(QScrollArea* area);
// Places the widget in the area; the area would otherwise fill it with the window colour. A
// widget whose height follows its width (wrapped text) is given the height it needs at the
// width shown, so it scrolls only when that is taller than the view.
void setClearWidget(QScrollArea* area, QWidget* widget);
