/*
 * Lists vouchers in a QListView backed by VoucherListModel and drawn by VoucherRowDelegate.
 * Overlays on the viewport show the empty and loading states, and a busy bar marks refreshing. The
 * content state set by setContent decides which overlay shows, and whether Enter, row keys and
 * rects apply. An upward wheel turn at the top, or a touch drag past the top, emits pulled unless
 * loading. A click or Enter on a row emits rowChosen.
 */
#include "ui/screens/vouchers_tab/voucher_list_view.h"

#include "ui/screens/vouchers_tab/voucher_list_model.h"
#include "ui/screens/vouchers_tab/voucher_row_delegate.h"
#include "ui/widgets/kit_icon.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_spinner.h"
#include "ui/widgets/list_rows_on_screen.h"
#include "ui/widgets/theme_holder.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScrollEvent>
#include <QScroller>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// One notch of a mouse wheel; a touchpad reaches it over several small events.
constexpr int kPullAngle = 120;
// How far a touch drag pulls the list below its top before it counts.
constexpr int kPullDistance = 64;
constexpr int kBusyBarHeight = 3;

// Reported once for each expired row on screen.
const QString kExpiredChip = QStringLiteral("voucher-expired-chip");

// A bar whose highlight runs along it while it is shown.
class BusyBar : public QWidget {
public:
    explicit BusyBar(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("pull-refresh-indicator"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The phase moves 2 points every 16 ms, so one pass takes 50 ticks, about 0.8 s.
        m_run.setInterval(16);
        connect(&m_run, &QTimer::timeout, this, [this] {
            m_phase = (m_phase + 2) % 100;
            update();
        });
    }

protected:
    // The timer runs only while the bar is shown.
    void showEvent(QShowEvent*) override { m_run.start(); }
    void hideEvent(QHideEvent*) override { m_run.stop(); }
    void paintEvent(QPaintEvent*) override
    {
        const Theme& theme = ThemeHolder::of(this);
        QPainter painter(this);
        QColor track = theme.primary;
        track.setAlphaF(0.2F);
        painter.fillRect(rect(), track);
        // The segment is a third of the width and moves from just off the left edge towards the
        // right edge. For example, at width 300 and phase 50 it sits at x = 400 × 50 / 100 − 100 =
        // 100.
        const int segment = width() / 3;
        const int x = (width() + segment) * m_phase / 100 - segment;
        painter.fillRect(QRect(x, 0, segment, height()), theme.primary);
    }

private:
    QTimer m_run;
    int m_phase = 0;
};

} // namespace

VoucherListView::VoucherListView(QWidget* parent)
    : QListView(parent)
    , m_model(new VoucherListModel(this))
    , m_delegate(new VoucherRowDelegate(m_model, this))
{
    setObjectName(QStringLiteral("voucher-list"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Batched layout and non-uniform sizes let each row take its delegate's height while a long
    // list is laid out in steps.
    setLayoutMode(QListView::Batched);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    setSpacing(4);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));

    // Touch drags only: a mouse press stays a click on a row.
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
    QScrollerProperties properties = QScroller::scroller(viewport())->scrollerProperties();
    // With overshoot always on, a drag can go past the top even when the list is short, and
    // viewportEvent reads that as a pull.
    properties.setScrollMetric(
        QScrollerProperties::VerticalOvershootPolicy, QVariant::fromValue(QScrollerProperties::OvershootAlwaysOn));
    QScroller::scroller(viewport())->setScrollerProperties(properties);

    // The overlays are children of the viewport so they cover only the list area. placeOverlays
    // sizes them on each resize and content change.
    m_empty = new QWidget(viewport());
    auto* column = new QVBoxLayout(m_empty);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(12);
    m_emptyIcon = new KitIcon(QStringLiteral("receipt"), 40, m_empty);
    m_emptyIcon->setRole(ThemeRole::mutedForeground);
    m_emptyText = new KitLabel(m_empty);
    m_emptyText->setPixelSize(14);
    m_emptyText->setTone(QStringLiteral("muted"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    column->addWidget(m_emptyIcon, 0, Qt::AlignHCenter);
    column->addWidget(m_emptyText, 0, Qt::AlignHCenter);
    m_empty->hide();

    m_loading = new KitSpinner(28, 3, viewport());
    m_loading->setObjectName(QStringLiteral("vouchers-loading"));
    m_loading->hide();

    // A child of the view rather than the viewport, placed from the viewport's geometry along its
    // top edge.
    m_busyBar = new BusyBar(this);
    m_busyBar->hide();

    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) { emit rowChosen(index.row()); });
}

void VoucherListView::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QModelIndex current = currentIndex();
    // Enter chooses the current row only while rows are shown; otherwise the key goes to
    // QListView.
    if (enter && m_content == Content::rows && current.isValid()) {
        event->accept();
        emit rowChosen(current.row());
        return;
    }
    QListView::keyPressEvent(event);
}

void VoucherListView::setContent(Content content, const QString& emptyText)
{
    m_content = content;
    const bool empty = content == Content::noMatches || content == Content::noVouchers;
    // Only the empty states update the icon and text. For example, noMatches shows "search-off"
    // keyed "no-matches".
    if (empty) {
        m_emptyIcon->setName(content == Content::noMatches ? QStringLiteral("search-off") : QStringLiteral("receipt"));
        m_emptyText->setObjectName(
            content == Content::noMatches ? QStringLiteral("no-matches") : QStringLiteral("no-vouchers"));
        m_emptyText->setText(emptyText);
    }
    m_empty->setVisible(empty);
    m_loading->setVisible(content == Content::loading);
    placeOverlays();
}

void VoucherListView::setRefreshing(bool refreshing)
{
    m_busyBar->setVisible(refreshing);
    // Raised so it stays above the viewport it overlaps.
    if (refreshing)
        m_busyBar->raise();
}

QList<QPair<int, QRect>> VoucherListView::rowsOnScreen() const
{
    if (m_content != Content::rows)
        return {};
    return listRowsOnScreen(*this);
}

QStringList VoucherListView::itemKeys() const
{
    QStringList keys;
    // Only rows on screen are visited, so only their VoucherRows get built.
    for (const auto& [i, rect] : rowsOnScreen()) {
        const VoucherRow& row = m_model->row(i);
        keys.append(row.key());
        if (row.expired)
            keys.append(kExpiredChip);
    }
    return keys;
}

std::optional<QRect> VoucherListView::itemRect(const QString& key) const
{
    std::optional<QRect> found;
    for (const auto& [i, rect] : rowsOnScreen()) {
        const VoucherRow& row = m_model->row(i);
        // Only the part on screen: a tap at its centre lands on the row.
        if (row.key() == key)
            found = rect.intersected(viewport()->rect());
        else if (key == kExpiredChip && row.expired)
            found = m_delegate->geometry(row, rect).remainingChip;
    }
    // If several rows match, the last one on screen wins; a key with no match gives no value.
    return found;
}

void VoucherListView::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    const bool atTop = verticalScrollBar()->value() == verticalScrollBar()->minimum();
    // Upward deltas at the top add up until they reach one notch, and meanwhile the list does not
    // scroll. For example, touchpad deltas of 40, 40 and 40 fire pulled on the third.
    if (delta > 0 && atTop && m_content != Content::loading) {
        m_pullAngle += delta;
        if (m_pullAngle >= kPullAngle) {
            m_pullAngle = 0;
            emit pulled();
        }
        event->accept();
        return;
    }
    // Any other wheel event discards a partial pull.
    m_pullAngle = 0;
    QListView::wheelEvent(event);
}

bool VoucherListView::viewportEvent(QEvent* event)
{
    // A touch drag beyond the top edge: the scroller reports how far it overshoots.
    if (event->type() == QEvent::Scroll) {
        auto* scroll = static_cast<QScrollEvent*>(event);
        // Records the largest overshoot of the drag, counting only while the content is at or
        // above its top.
        if (scroll->contentPos().y() <= 0)
            m_touchOvershoot = qMax(m_touchOvershoot, qRound(qAbs(scroll->overshootDistance().y())));
        if (scroll->scrollState() == QScrollEvent::ScrollFinished) {
            const bool pulledFar = m_touchOvershoot >= kPullDistance;
            // Reset whatever the outcome, so each drag is judged on its own.
            m_touchOvershoot = 0;
            if (pulledFar && m_content != Content::loading)
                emit pulled();
        }
    }
    return QListView::viewportEvent(event);
}

void VoucherListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    placeOverlays();
}

void VoucherListView::placeOverlays()
{
    const QRect area = viewport()->rect();
    m_empty->setGeometry(area);
    m_loading->move(area.center() - QPoint(m_loading->width() / 2, m_loading->height() / 2));
    // The viewport's geometry is in the view's coordinates, where the bar lives, so the bar lines
    // up with the top of the list area.
    const QRect inView = viewport()->geometry();
    m_busyBar->setGeometry(inView.left(), inView.top(), inView.width(), kBusyBarHeight);
}
