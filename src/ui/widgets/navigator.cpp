/*
 * Implements dialog pages and the navigator that stacks them in the frame's page layer. push
 * reparents a page into the layer, sizes it to the layer, raises it and focuses it. close marks
 * the page closing, stores its value, hides it and defers its deletion. The page's destructor
 * finishes its disposed future, and its destroyed signal makes the navigator prune dead entries,
 * refocus the new top page and tell the layer whether it is still wanted.
 */
#include "ui/widgets/navigator.h"

#include "ui/widgets/app_frame.h"

#include <QKeyEvent>
#include <QVBoxLayout>

DialogPage::DialogPage(QWidget* content)
{
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);
    // Started at once, so disposed() hands out a running future even before the page is pushed.
    m_disposed->start();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setContent(content);
}

DialogPage* DialogPage::of(const QWidget* view)
{
    // The walk starts at the view itself, so a page passed in is returned as it is.
    for (QWidget* up = const_cast<QWidget*>(view); up; up = up->parentWidget()) {
        if (auto* page = qobject_cast<DialogPage*>(up))
            return page;
    }
    return nullptr;
}

void DialogPage::setContent(QWidget* content)
{
    if (content)
        layout()->addWidget(content);
}

DialogPage::~DialogPage()
{
    // Awaiters resume from the event loop, not from inside this destructor.
    m_disposed->finish();
}

void DialogPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        emit backRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

Navigator::Navigator(AppFrameLayer* layer, QObject* parent)
    : QObject(parent)
    , m_layer(layer)
{
    layer->installEventFilter(this);
}

void Navigator::push(DialogPage* page)
{
    if (!m_layer)
        return;
    // The layer now owns the page, and the page covers the layer's whole rect.
    page->setParent(m_layer);
    page->setGeometry(m_layer->rect());
    m_pages.append(page);
    connect(page, &QObject::destroyed, this, [this] { prune(); });
    // A back request from a page that is not on top is ignored.
    connect(page, &DialogPage::backRequested, this, [this, page] {
        if (top() == page)
            popRoute();
    });
    m_layer->setWanted(true);
    page->show();
    // Raised: drawn on top and last among the layer's children, where finders look last.
    page->raise();
    page->setFocus(Qt::OtherFocusReason);
}

void Navigator::close(DialogPage* page, std::any value)
{
    // A page already closing keeps its first value; a second close does nothing.
    if (!page || page->m_closing)
        return;
    page->m_closing = true;
    *page->m_result = std::move(value);
    page->hide();
    m_pages.removeAll(page);
    page->deleteLater();
    // Runs now to refocus the page beneath, and again when the deleted page's destroyed signal
    // fires.
    prune();
}

bool Navigator::canPop() const
{
    return top() != nullptr;
}

DialogPage* Navigator::top() const
{
    // Searched from the end, skipping null pages and pages being closed, so a page whose deletion
    // is pending is no longer the top.
    for (auto it = m_pages.crbegin(); it != m_pages.crend(); ++it) {
        if (*it && !(*it)->m_closing)
            return *it;
    }
    return nullptr;
}

void Navigator::popRoute()
{
    if (DialogPage* page = top()) {
        if (page->backHook())
            page->backHook()();
        else
            close(page);
        return;
    }
    if (m_rootBack)
        m_rootBack();
}

bool Navigator::eventFilter(QObject* watched, QEvent* event)
{
    // Keeps every page the size of the layer when the layer is resized.
    if (watched == m_layer && event->type() == QEvent::Resize) {
        for (const QPointer<DialogPage>& page : m_pages) {
            if (page)
                page->setGeometry(m_layer->rect());
        }
    }
    return QObject::eventFilter(watched, event);
}

void Navigator::detach()
{
    if (m_layer)
        m_layer->removeEventFilter(this);
    m_layer = nullptr;
    // Pages are only dropped from the list, not closed; with no layer, push and prune do nothing
    // from now on.
    m_pages.clear();
}

void Navigator::prune()
{
    m_pages.removeIf([](const QPointer<DialogPage>& page) { return page.isNull(); });
    if (!m_layer)
        return;
    // The layer is wanted exactly while some open page that is not closing remains.
    m_layer->setWanted(top() != nullptr);
    if (DialogPage* page = top())
        page->setFocus(Qt::OtherFocusReason);
}
