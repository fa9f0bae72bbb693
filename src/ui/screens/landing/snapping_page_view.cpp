/*
 * Turns a scroll area into a horizontal pager. Pages sit side by side on a strip widget, each
 * sized to the viewport. A kinetic scroller drags the strip and snaps it to page boundaries. The
 * horizontal scroll bar's value decides the current page through `followScroll`. `animateTo`
 * slides that same value with a property animation. While pages are being laid out, or while a
 * slide runs, `followScroll` does nothing, so the current page moves only on drags or deliberate
 * slides.
 */
#include "ui/screens/landing/snapping_page_view.h"

#include <QPropertyAnimation>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>

SnappingPageView::SnappingPageView(QWidget* parent)
    : QScrollArea(parent)
    , m_strip(new QWidget)
    , m_animation(new QPropertyAnimation(horizontalScrollBar(), "value", this))
{
    setObjectName(QStringLiteral("onboarding-pages"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The strip keeps the size `layOutPages` gives it instead of being stretched to the viewport.
    setWidgetResizable(false);
    setFocusPolicy(Qt::NoFocus);
    m_strip->setObjectName(QStringLiteral("onboarding-strip"));
    setWidget(m_strip);
    // The scroll area fills what it holds; the gradient behind shows through instead.
    m_strip->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);

    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    // The page was made current when the slide started; the end settles on where it stopped.
    connect(m_animation, &QPropertyAnimation::finished, this, [this] { followScroll(horizontalScrollBar()->value()); });

    // Left-button drags, and touch, scroll the viewport kinetically instead of selecting or
    // clicking.
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    QScroller* scroller = QScroller::scroller(viewport());
    QScrollerProperties properties = scroller->scrollerProperties();
    // With overshoot off, a drag cannot pull past the first or last page.
    properties.setScrollMetric(
        QScrollerProperties::HorizontalOvershootPolicy, QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    properties.setScrollMetric(
        QScrollerProperties::VerticalOvershootPolicy, QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    scroller->setScrollerProperties(properties);
    // A drag that starts while the slide runs takes over from it.
    connect(scroller, &QScroller::stateChanged, this, [this](QScroller::State state) {
        if (state == QScroller::Dragging)
            m_animation->stop();
    });

    // Every move of the scroll bar, drags included, can change the current page; the guards in
    // `followScroll` filter out slides and relayouts.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &SnappingPageView::followScroll);
}

void SnappingPageView::setPages(const QList<QWidget*>& pages)
{
    m_animation->stop();
    // The view owns its pages, so the old widgets are deleted here before the new ones are
    // reparented onto the strip.
    qDeleteAll(m_pages);
    m_pages = pages;
    for (QWidget* page : m_pages) {
        page->setParent(m_strip);
        page->show();
    }
    layOutPages();
    // Example: with the old current index 3 and two new pages, the current index becomes 1. With
    // no pages it becomes 0.
    setCurrent(qBound(0, m_current, qMax(0, count() - 1)));
}

void SnappingPageView::animateTo(int index)
{
    // An index outside the pages is ignored with no slide and no signal.
    if (index < 0 || index >= count())
        return;
    setCurrent(index);
    m_animation->stop();
    m_animation->setStartValue(horizontalScrollBar()->value());
    // Example: page 2 in a 400 px viewport slides to 800.
    m_animation->setEndValue(index * viewport()->width());
    m_animation->start();
}

void SnappingPageView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // A running slide's end value was computed for the old width, so it is stopped before the
    // pages are laid out again.
    m_animation->stop();
    layOutPages();
}

void SnappingPageView::layOutPages()
{
    // The current page stays in view whatever the new width; the scroll bar's moves on the way
    // say nothing about which page is current.
    m_layingOut = true;
    const int width = viewport()->width();
    const int height = viewport()->height();
    for (int i = 0; i < count(); ++i)
        m_pages[i]->setGeometry(i * width, 0, width, height);
    // At least one page width, so the strip is not zero wide when there are no pages.
    m_strip->resize(qMax(1, count()) * width, height);
    if (width > 0)
        QScroller::scroller(viewport())->setSnapPositionsX(0, width);
    horizontalScrollBar()->setValue(m_current * width);
    m_layingOut = false;
}

void SnappingPageView::followScroll(int value)
{
    const int width = viewport()->width();
    if (m_layingOut || width <= 0 || m_animation->state() == QAbstractAnimation::Running)
        return;
    // Nearest page wins. Example: a value of 250 in a 400 px view is 0.625 pages, which rounds to
    // page 1; the result is clamped to the valid pages.
    setCurrent(qBound(0, qRound(qreal(value) / width), qMax(0, count() - 1)));
}

void SnappingPageView::setCurrent(int index)
{
    if (index == m_current)
        return;
    m_current = index;
    emit currentChanged(index);
}
