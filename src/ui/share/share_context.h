#pragma once

#include <QRect>

#include <optional>

class QWidget;
class UiContext;

// The context of the frame a calling view is shown in; fails when the view is in no frame, since
// an export or share without a window has nowhere to ask.
UiContext& shareContextOf(const QWidget* view);

// The view's rectangle on screen, the anchor of a share sheet or save dialog; none while the view
// has no size yet (or is gone).
std::optional<QRect> viewRectOnScreen(const QWidget* view);
