#pragma once

#include "ui/widgets/modal_page.h"
#include "ui/widgets/scaffold_dialog.h"

#include <QPointer>

// What a modal box's content is given: the dialog handle, and the switch that keeps the outside
// press, Esc and back requests from closing it. close and dismiss always work.
template <class T> class ModalHandle : public DialogHandle<T> {
public:
    ModalHandle(ModalPage* page, Navigator* navigator)
        : DialogHandle<T>(page, navigator)
        , m_modal(page)
    {
    }

    void setCloseBlocked(bool blocked) const
    {
        if (m_modal)
            m_modal->setCloseBlocked(blocked);
    }

private:
    QPointer<ModalPage> m_modal;
};

template <class T> using ModalBuilder = std::function<QWidget*(const ModalHandle<T>&)>;

// The builder's content as a box centred over the window that `context` is in; completes once
// the page has been destroyed, with the value it was closed with or none (a press outside, Esc,
// a back request, or the frame torn down). Without a frame it shows nothing.
template <class T> QCoro::Task<std::optional<T>> showModalDialog(QWidget* context, ModalBuilder<T> builder)
{
    // The frame is what counts from here on; the opening widget may go while the box is open.
    QPointer<AppFrame> frame = AppFrame::of(context);
    if (!frame)
        co_return std::nullopt;
    Navigator& navigator = frame->context().navigator();
    auto* page = new ModalPage(&navigator);
    const ModalHandle<T> handle(page, &navigator);
    page->setCentredContent(builder(handle));
    const std::shared_ptr<std::any> result = page->result();
    const QFuture<void> disposed = page->disposed();
    navigator.push(page);
    co_await disposed;
    if (!result->has_value())
        co_return std::nullopt;
    co_return std::any_cast<T>(*result);
}
