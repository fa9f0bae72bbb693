/*
 * Finds the frame context that share and export actions use, and computes a view's global
 * rectangle as their anchor.
 */
#include "ui/share/share_context.h"

#include "ui/widgets/app_frame.h"

#include <stdexcept>

UiContext& shareContextOf(const QWidget* view)
{
    AppFrame* frame = view ? AppFrame::of(view) : nullptr;
    if (!frame)
        throw std::logic_error("the view is not shown in a frame");
    return frame->context();
}

std::optional<QRect> viewRectOnScreen(const QWidget* view)
{
    // A zero-sized view gets no anchor rather than an empty rectangle.
    if (!view || view->width() <= 0 || view->height() <= 0)
        return std::nullopt;
    return QRect(view->mapToGlobal(QPoint(0, 0)), view->size());
}
