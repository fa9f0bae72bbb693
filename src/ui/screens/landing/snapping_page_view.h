#pragma once

#include <QList>
#include <QScrollArea>

class QPropertyAnimation;

// A horizontal row of pages, each as wide as the view, that the user drags through with the
// mouse or a finger and that snaps to whole pages. The current page is the one nearest the
// scroll position, so dragging past the middle of a page already makes it current.
class SnappingPageView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 300;

    explicit SnappingPageView(QWidget* parent = nullptr);

    // Takes the pages; the old ones are deleted. The current page stays where it is.
    void setPages(const QList<QWidget*>& pages);
    int count() const { return int(m_pages.size()); }
    QWidget* page(int index) const { return m_pages.value(index); }
    int currentIndex() const { return m_current; }

    // Slides to the page over 300 ms (ease-out cubic); it is the current page at once.
    void animateTo(int index);
    QPropertyAnimation* animation() const { return m_animation; }

signals:
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOutPages();
    void followScroll(int value);
    void setCurrent(int index);

    QWidget* m_strip;
    QList<QWidget*> m_pages;
    int m_current = 0;
    bool m_layingOut = false;
    QPropertyAnimation* m_animation;
};
