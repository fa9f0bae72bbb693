#pragma once

#include "ui/widgets/app_frame.h"
#include "ui/widgets/navigator.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QPointer>

#include <any>
#include <functional>
#include <optional>

// What a dialog's content is given to close its page.
template <class T> class DialogHandle {
public:
    DialogHandle(DialogPage* page, Navigator* navigator)
        : m_page(page)
        , m_navigator(navigator)
    {
    }

    // Closes the page with the value; ignored once the page is closing.
    void close(T value) const
    {
        if (m_page && m_navigator)
            m_navigator->close(m_page, std::any(std::move(value)));
    }
    // Closes the page without a value.
    void dismiss() const
    {
        if (m_page && m_navigator)
            m_navigator->close(m_page);
    }
    DialogPage* page() const { return m_page; }

private:
    QPointer<DialogPage> m_page;
    QPointer<Navigator> m_navigator;
};

template <class T> using DialogBuilder = std::function<QWidget*(const DialogHandle<T>&)>;

// Shows the builder's content as a full-window page over the window that `context` is in and
// completes once the page has been destroyed: with the value it was closed with, or none (the
// close control, a back request, Esc, or the frame torn down). Without a frame it shows nothing.
template <class T> QCoro::Task<std::optional<T>> showScaffoldDialog(QWidget* context, DialogBuilder<T> builder)
{
    // From here on the frame is what counts; the opening widget may go while the dialog is open.
    QPointer<AppFrame> frame = AppFrame::of(context);
    if (!frame)
        co_return std::nullopt;
    Navigator& navigator = frame->context().navigator();
    auto* page = new DialogPage;
    const DialogHandle<T> handle(page, &navigator);
    page->setContent(builder(handle));
    const std::shared_ptr<std::any> result = page->result();
    const QFuture<void> disposed = page->disposed();
    navigator.push(page);
    co_await disposed;
    if (!result->has_value())
        co_return std::nullopt;
    co_return std::any_cast<T>(*result);
}
