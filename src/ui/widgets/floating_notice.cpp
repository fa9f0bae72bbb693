/*
 * Puts a toast on the frame's notice layer in the top-right corner and keeps it there. A
 * NoticePlacer child of each notice runs place again on every resize of the layer. The layer's
 * wanted flag is raised when a notice shows and recomputed whenever one is destroyed.
 */
#include "ui/widgets/floating_notice.h"

#include "ui/widgets/app_frame.h"

#include <QEvent>

namespace {

constexpr int kMargin = 16;
constexpr int kMaxWidth = 400;

void place(KitToast* notice, const QWidget* layer)
{
    // The width is at most 400 px and never negative. A 300 px layer gives 268 px at x = 16; a
    // 1000 px layer gives 400 px at x = 584.
    const int width = qMax(0, qMin(kMaxWidth, layer->width() - 2 * kMargin));
    const int height = notice->hasHeightForWidth() ? notice->heightForWidth(width) : notice->sizeHint().height();
    notice->setGeometry(layer->width() - kMargin - width, kMargin, width, height);
}

// Lays its notice out again whenever the layer is resized.
class NoticePlacer : public QObject {
public:
    // Being the notice's child, it is destroyed with the notice.
    NoticePlacer(KitToast* notice, QWidget* layer)
        : QObject(notice)
        , m_notice(notice)
    {
        layer->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            place(m_notice, static_cast<QWidget*>(watched));
        // Returns false, so the layer still gets its resize.
        return false;
    }

private:
    KitToast* m_notice;
};

bool holdsNotices(const AppFrameLayer* layer)
{
    // A notice being destroyed is no KitToast any more.
    return !layer->findChildren<KitToast*>(Qt::FindDirectChildrenOnly).isEmpty();
}

} // namespace

QPointer<KitToast> showFloatingNotice(QWidget* context, const Toast& toast)
{
    AppFrame* frame = AppFrame::of(context);
    if (!frame)
        return nullptr;
    AppFrameLayer* layer = frame->noticeLayer();
    auto* notice = new KitToast(toast, layer);
    new NoticePlacer(notice, layer);
    // After the last notice is gone the layer is no longer wanted; while another remains, it stays
    // wanted.
    QObject::connect(notice, &QObject::destroyed, layer, [layer] { layer->setWanted(holdsNotices(layer)); });
    layer->setWanted(true);
    place(notice, layer);
    notice->show();
    notice->raise();
    return notice;
}
