#pragma once

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QPromise>
#include <QWidget>

#include <any>
#include <functional>
#include <memory>

class AppFrameLayer;

// A full-window page in the frame's page layer: every dialog of the application is one. It
// keeps the value it was closed with and tells when it is gone.
class DialogPage : public QWidget {
    Q_OBJECT
public:
    explicit DialogPage(QWidget* content = nullptr);
    ~DialogPage() override;

    // The page a view is shown in (walking up its parents); null outside any page.
    static DialogPage* of(const QWidget* view);

    // Fills the page (once its content exists, which may need the page itself).
    void setContent(QWidget* content);

    // The page's own handling of back requests (a wizard steps back); the page then stays open
    // until the hook closes it.
    void setBackHook(std::function<void()> hook) { m_backHook = std::move(hook); }
    const std::function<void()>& backHook() const { return m_backHook; }

    bool isClosing() const { return m_closing; }
    // The value it was closed with; empty when it was closed without one (or not yet).
    const std::shared_ptr<std::any>& result() const { return m_result; }
    // Finished when the page has been destroyed, however that came about.
    QFuture<void> disposed() const { return m_disposed->future(); }

signals:
    void backRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class Navigator;

    std::function<void()> m_backHook;
    bool m_closing = false;
    std::shared_ptr<std::any> m_result = std::make_shared<std::any>();
    std::shared_ptr<QPromise<void>> m_disposed = std::make_shared<QPromise<void>>();
};

// The stack of full-window pages over the content. There is no closing animation: a closed page
// is hidden at once and deleted right after, and its deletion ends its closing.
class Navigator : public QObject {
    Q_OBJECT
public:
    explicit Navigator(AppFrameLayer* layer, QObject* parent = nullptr);

    // Shows the page on top of every other.
    void push(DialogPage* page);
    // Closes the page once with the value (empty: none); a second close is ignored.
    void close(DialogPage* page, std::any value = {});

    bool canPop() const;
    DialogPage* top() const;
    // The back request (also Esc on a page): the top page's back hook, else the top page closed
    // without a value; with no page, the root back handler when the screen set one.
    void popRoute();
    void setRootBackHandler(std::function<void()> handler) { m_rootBack = std::move(handler); }

    // The frame is being torn down: the pages die with it and nothing is shown any more.
    void detach();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prune();

    QPointer<AppFrameLayer> m_layer;
    QList<QPointer<DialogPage>> m_pages;
    std::function<void()> m_rootBack;
};
