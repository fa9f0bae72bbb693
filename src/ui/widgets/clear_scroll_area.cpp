#include "ui/widgets/clear_scroll_area.h"

#include <QEvent>
#include <QLayout>
#include <QScrollArea>

namespace {

// QScrollArea gives its widget at least the widget's minimum height, and a column of wrapped
// text reports that minimum at its narrowest width: several times what the text needs at the
// width it is shown at, so the area scrolls into empty space. Where the content's height
// follows its width, its vertical policy is Ignored: the area then gives it the height for the
// width it shows, and never less than the view. Content whose height does not follow its width
// keeps its own policy and minimum, which the area honours as before.
class HeightForWidthFit : public QObject {
public:
    explicit HeightForWidthFit(QWidget* content)
        : QObject(content)
        , m_content(content)
        , m_ownPolicy(content->sizePolicy().verticalPolicy())
    {
        content->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A layout that changed (shown, hidden or added parts) may gain or lose its
        // height-for-width; the event comes before the layout is applied.
        if (watched == m_content && event->type() == QEvent::LayoutRequest)
            fit();
        return false;
    }

private:
    void fit()
    {
        const QLayout* layout = m_content->layout();
        QSizePolicy policy = m_content->sizePolicy();
        const bool followsWidth = layout ? layout->hasHeightForWidth() : policy.hasHeightForWidth();
        const QSizePolicy::Policy wanted = followsWidth ? QSizePolicy::Ignored : m_ownPolicy;
        if (policy.verticalPolicy() == wanted)
            return;
        policy.setVerticalPolicy(wanted);
        m_content->setSizePolicy(policy);
    }

    QWidget* m_content;
    QSizePolicy::Policy m_ownPolicy;
};

} // namespace

void makeClearScrollArea(QScrollArea* area)
{
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidgetResizable(true);
    area->viewport()->setAutoFillBackground(false);
}

void setClearWidget(QScrollArea* area, QWidget* widget)
{
    area->setWidget(widget);
    // QScrollArea::setWidget turns the widget's own fill on.
    widget->setAutoFillBackground(false);
    new HeightForWidthFit(widget);
}
