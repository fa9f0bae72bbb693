/*
 * Acts as a user on one window and logs each step as a note. Queries walk view_tree's nodes and
 * keep the last match in walk order. Each action coroutine holds shared_from_this, so the driver
 * lives on while suspended even if the caller drops it. Taps go through tapWhere: it polls the
 * finder until a node appears, animates enclosing scroll areas toward centring it, settles,
 * re-runs the finder and presses the fresh node's centre through PointerInput, retrying at most
 * three times against one deadline. settle is a precise pause followed by FrameWatch waiting for
 * the window's next UpdateRequest, capped at one second.
 */
#include "game_loop/live_driver.h"

#include "ui/widgets/app_frame.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/ui_context.h"
#include "ui/widgets/view_tree.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <qcoro/qcorosignal.h>

#include <algorithm>

using namespace std::chrono_literals;

namespace game_loop {

namespace {

// How often waitForNode re-runs its finder.
constexpr auto kPoll = 200ms;
// Longer than the 250 ms scroll animation, so the box is read after scrolling ends.
constexpr auto kScrollSettle = 320ms;
// Time between press and release of a tap.
constexpr auto kPressHold = 80ms;
// Roughly one 60 Hz frame between the moves of a drag.
constexpr auto kMoveStep = 16ms;
// An int in milliseconds, as QPropertyAnimation::setDuration takes it.
constexpr auto kScrollAnimation = 250;
// Ends a settle even when the window never handles an update request.
constexpr auto kFrameCap = 1s;
constexpr int kDragSteps = 6;
// How many on-screen keys a skip note lists.
constexpr qsizetype kKeysInSkipNote = 12;

class WindowPointerInput : public PointerInput {
public:
    explicit WindowPointerInput(QWidget* window)
        : m_window(window)
    {
        m_clock.start();
    }

    void down(int, QPointF at) override { send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    // During a drag, a move carries no button of its own but reports the left button as held.
    void move(int, QPointF at, QPointF) override { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void up(int, QPointF at) override { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

private:
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // When the widget is gone or has no native window, the event is dropped and callers are
        // not told.
        QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
        if (!handle)
            return;
        // Local and scene positions are both `at`, because the event goes to the window's own
        // QWindow.
        QMouseEvent event(type, at, at, handle->mapToGlobal(at), button, buttons, Qt::NoModifier);
        // Strictly increasing, also for events sent within one millisecond.
        m_stamp = std::max<quint64>(m_stamp + 1, quint64(m_clock.elapsed()));
        event.setTimestamp(m_stamp);
        // sendEvent delivers synchronously, so the stack-allocated event is handled before it goes
        // out of scope.
        QCoreApplication::sendEvent(handle, &event);
    }

    QPointer<QWidget> m_window;
    QElapsedTimer m_clock;
    quint64 m_stamp = 0;
};

// Tells when the window has handled its next update request (or the cap passed).
class FrameWatch : public QObject {
    Q_OBJECT
public:
    explicit FrameWatch(QWidget* window)
    {
        // Filters both the widget and its QWindow, since the update request may reach either one.
        window->installEventFilter(this);
        if (QWindow* handle = window->windowHandle())
            handle->installEventFilter(this);
        m_cap.setSingleShot(true);
        m_cap.setTimerType(Qt::PreciseTimer);
        connect(&m_cap, &QTimer::timeout, this, &FrameWatch::done);
        // Started at construction, so done fires within a second even when no request comes.
        m_cap.start(kFrameCap);
    }

signals:
    void done();

protected:
    // Never consumes the event. m_seen lets only the first request schedule done.
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The filter sees the request before it is handled; the zero timer runs after.
        if (event->type() == QEvent::UpdateRequest && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, this, &FrameWatch::done);
        }
        return false;
    }

private:
    QTimer m_cap;
    bool m_seen = false;
};

QString pointText(QPointF point)
{
    QString text;
    // QDebug's format for a point, such as "QPointF(12,-3)".
    QDebug(&text).nospace() << point;
    return text;
}

// The window coordinates of a rectangle given in the widget's own.
std::optional<QRectF> inWindow(QWidget* window, QWidget* widget, const QRect& rect)
{
    // A widget that is not under this window, including one in another top-level window, has no
    // box, so it is never tapped.
    if (widget != window && !window->isAncestorOf(widget))
        return std::nullopt;
    // Example: a widget at (10,40) in the window with rect (0,0,30,20) gives (10,40,30,20).
    return QRectF(QPointF(widget->mapTo(window, rect.topLeft())), QSizeF(rect.size()));
}

void animateTo(QScrollBar* bar, int target)
{
    // Example: range 0..500, value 480 and target 560 clamp to 500, so the bar animates 20 px over
    // 250 ms. A target equal to the value starts nothing.
    target = std::clamp(target, bar->minimum(), bar->maximum());
    if (target == bar->value())
        return;
    auto* animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(kScrollAnimation);
    animation->setEndValue(target);
    // Parented to the bar and deleted when it stops, so no owner is needed.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

QCoro::Task<void> waitPrecisely(std::chrono::milliseconds duration)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    // A negative duration is clamped to zero, which still resumes only on a later turn of the
    // event loop.
    timer.start(std::max(duration, 0ms));
    // QCoro resumes through a queued connection, so the timer is not deleted while it emits.
    co_await qCoro(&timer, &QTimer::timeout);
}

std::shared_ptr<PointerInput> windowPointerInput(QWidget* window)
{
    return std::make_shared<WindowPointerInput>(window);
}

QString LiveNode::key() const
{
    // An item's key takes precedence over its view's objectName. A widget that is gone gives an
    // empty key.
    if (itemKey)
        return *itemKey;
    return widget ? widget->objectName() : QString();
}

LiveDriver::LiveDriver(QWidget* window, std::shared_ptr<PointerInput> input)
    : m_window(window)
    , m_input(input ? std::move(input) : windowPointerInput(window))
{
}

QList<LiveNode> LiveDriver::collect(const std::function<bool(const LiveNode&)>& predicate) const
{
    QList<LiveNode> nodes;
    // Nodes are kept in the walk's order, which is what last() relies on.
    view_tree::forEachNode(m_window, [&](const view_tree::Node& node) {
        LiveNode live { node.widget, node.itemKey };
        if (predicate(live))
            nodes.append(live);
    });
    return nodes;
}

std::optional<LiveNode> LiveDriver::last(const std::function<bool(const LiveNode&)>& predicate) const
{
    const QList<LiveNode> nodes = collect(predicate);
    if (nodes.isEmpty())
        return std::nullopt;
    return nodes.last();
}

std::optional<LiveNode> LiveDriver::byKey(const QString& key) const
{
    return last([&](const LiveNode& node) { return node.key() == key; });
}

std::optional<LiveNode> LiveDriver::byText(const QString& text) const
{
    // Items are excluded, so only whole widgets match by text.
    return last([&](const LiveNode& node) { return !node.itemKey && view_tree::plainText(node.widget) == text; });
}

std::optional<LiveNode> LiveDriver::byKeyPrefix() const
{
    return last([](const LiveNode& node) { return node.key().startsWith(QLatin1String("quick-")); });
}

QStringList LiveDriver::keysOnScreen() const
{
    return view_tree::keysOnScreen(m_window);
}

std::optional<QRectF> LiveDriver::boxOf(const std::optional<LiveNode>& node) const
{
    if (!node || !node->widget || !m_window || !node->widget->isVisible())
        return std::nullopt;
    QWidget* widget = node->widget;
    // An item's rect comes from its view, in the view's coordinates, and may be absent.
    const std::optional<QRect> rect = node->itemKey ? view_tree::itemRect(widget, *node->itemKey) : widget->rect();
    if (!rect || rect->isEmpty())
        return std::nullopt;
    return inWindow(m_window, widget, *rect);
}

Navigator* LiveDriver::topNavigator() const
{
    const std::optional<LiveNode> frame
        = last([](const LiveNode& node) { return !node.itemKey && qobject_cast<AppFrame*>(node.widget); });
    if (!frame)
        return nullptr;
    return &qobject_cast<AppFrame*>(frame->widget)->context().navigator();
}

void LiveDriver::note(const QString& text)
{
    notes.append(text);
    qInfo().noquote() << QStringLiteral("[game-loop] ") + text;
}

QCoro::Task<void> LiveDriver::settle(std::optional<std::chrono::milliseconds> pause)
{
    // Keeps the driver alive across both suspensions, as every action below does.
    const auto self = shared_from_this();
    co_await waitPrecisely(pause.value_or(settlePause));
    co_await nextFrame();
}

QCoro::Task<void> LiveDriver::nextFrame()
{
    const auto self = shared_from_this();
    // With the window gone, settle is only the pause.
    if (!m_window)
        co_return;
    FrameWatch watch(m_window);
    // Asks for the repaint whose UpdateRequest the watch waits for. The watch lives in the
    // coroutine frame until done.
    m_window->update();
    co_await qCoro(&watch, &FrameWatch::done);
}

QCoro::Task<std::optional<LiveNode>> LiveDriver::waitForNode(Finder finder, std::chrono::milliseconds duration)
{
    const auto self = shared_from_this();
    // Example with 500 ms: the finder runs at 0, 200, 400 and 600 ms. The last run comes after the
    // deadline and is still returned if it finds a node.
    const auto deadline = std::chrono::steady_clock::now() + duration;
    for (;;) {
        if (std::optional<LiveNode> node = finder())
            co_return node;
        if (std::chrono::steady_clock::now() >= deadline)
            co_return std::nullopt;
        co_await waitPrecisely(kPoll);
    }
}

QCoro::Task<bool> LiveDriver::waitFor(QString key)
{
    const auto self = shared_from_this();
    // A fixed 30 s, regardless of tapTimeout.
    QCoro::Task<std::optional<LiveNode>> found = waitForNode([this, key] { return byKey(key); }, 30s);
    const std::optional<LiveNode> node = co_await std::move(found);
    co_return node.has_value();
}

QCoro::Task<bool> LiveDriver::waitForAny(Finder finder, std::chrono::milliseconds timeout)
{
    const auto self = shared_from_this();
    QCoro::Task<std::optional<LiveNode>> found = waitForNode(std::move(finder), timeout);
    const std::optional<LiveNode> node = co_await std::move(found);
    co_return node.has_value();
}

void LiveDriver::scrollIntoView(const LiveNode& node) const
{
    QWidget* widget = node.widget;
    if (!widget)
        return;
    // An item scrolls in its own view first; a widget in the areas around it.
    QWidget* up = node.itemKey ? widget : widget->parentWidget();
    for (; up && up != m_window; up = up->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(up);
        if (!area)
            continue;
        const std::optional<QRectF> box = boxOf(node);
        // A node that has become hidden or empty stops the scrolling.
        if (!box)
            return;
        QWidget* viewport = area->viewport();
        // Example: viewport at window y 100 and 400 px high, box centre at y 700. Relative centre
        // 600 minus half-height 200 scrolls the bar down by 400.
        const QPointF centre = box->center() - QPointF(viewport->mapTo(m_window, QPoint(0, 0)));
        animateTo(area->horizontalScrollBar(),
            area->horizontalScrollBar()->value() + qRound(centre.x() - viewport->width() / 2.0));
        animateTo(area->verticalScrollBar(),
            area->verticalScrollBar()->value() + qRound(centre.y() - viewport->height() / 2.0));
    }
}

QCoro::Task<bool> LiveDriver::tapWhere(Finder finder, QString label, std::chrono::milliseconds timeout)
{
    const auto self = shared_from_this();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Recomputed on each attempt. Once the deadline has passed it is zero or negative, and
        // waitForNode still runs the finder once.
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        QCoro::Task<std::optional<LiveNode>> found = waitForNode(finder, left);
        const std::optional<LiveNode> node = co_await std::move(found);
        if (!node)
            break;
        try {
            scrollIntoView(*node);
        } catch (...) {
            // Scrolling only helps the tap; the tap decides.
        }
        co_await settle(kScrollSettle);
        // Tasks are made before their wait: g++ 12 destroys temporaries of a co_await expression twice.
        QCoro::Task<bool> tapped = tapBox(finder(), label);
        if (co_await std::move(tapped))
            co_return true;
        if (std::chrono::steady_clock::now() >= deadline)
            break;
    }
    // Reached when no node was found in time, the deadline passed after a failed tap, or all three
    // attempts failed.
    note(QStringLiteral("skip %1 — on screen: %2")
             .arg(label, keysOnScreen().mid(0, kKeysInSkipNote).join(QStringLiteral(", "))));
    co_return false;
}

QCoro::Task<bool> LiveDriver::tapBox(std::optional<LiveNode> node, QString label)
{
    const auto self = shared_from_this();
    const std::optional<QRectF> box = boxOf(node);
    if (!box)
        co_return false;
    const QPointF centre = box->center();
    // Example: window 400×800 and centre (200,850). This is noted as off screen and no pointer id
    // is used.
    if (centre.x() < 0 || centre.y() < 0 || centre.x() > m_window->width() || centre.y() > m_window->height()) {
        note(QStringLiteral("skip %1 (off screen at %2)").arg(label, pointText(centre)));
        co_return false;
    }
    const int pointer = nextPointer++;
    m_input->down(pointer, centre);
    co_await waitPrecisely(kPressHold);
    m_input->up(pointer, centre);
    note(label);
    // The note is written before settling, so it appears in the report even if the run is stopped
    // while settling.
    co_await settle();
    co_return true;
}

QCoro::Task<bool> LiveDriver::tap(QString key, std::optional<std::chrono::milliseconds> timeout)
{
    const auto self = shared_from_this();
    QCoro::Task<bool> tapped
        = tapWhere([this, key] { return byKey(key); }, QStringLiteral("tap ") + key, timeout.value_or(tapTimeout));
    co_return co_await std::move(tapped);
}

// Same as tap, but with a 1.5 s default, so a missing control only costs a short wait and a skip
// note.
QCoro::Task<bool> LiveDriver::tapIfPresent(QString key, std::chrono::milliseconds timeout)
{
    const auto self = shared_from_this();
    QCoro::Task<bool> tapped = tap(std::move(key), timeout);
    co_return co_await std::move(tapped);
}

QCoro::Task<bool> LiveDriver::tapText(QString text)
{
    const auto self = shared_from_this();
    QCoro::Task<bool> tapped
        = tapWhere([this, text] { return byText(text); }, QStringLiteral("tap \"%1\"").arg(text), tapTimeout);
    co_return co_await std::move(tapped);
}

QCoro::Task<bool> LiveDriver::tapPrefix()
{
    const auto self = shared_from_this();
    QCoro::Task<bool> tapped = tapWhere([this] { return byKeyPrefix(); }, QStringLiteral("tap quick-*"), tapTimeout);
    co_return co_await std::move(tapped);
}

QCoro::Task<bool> LiveDriver::dragHorizontal()
{
    const auto self = shared_from_this();
    const QString key = QStringLiteral("count-slider");
    QCoro::Task<std::optional<LiveNode>> found = waitForNode([this, key] { return byKey(key); }, 10s);
    // The result is ignored, and the slider is looked up again. The skip note covers both not
    // found and not visible.
    co_await std::move(found);
    const std::optional<QRectF> box = boxOf(byKey(key));
    if (!box) {
        note(QStringLiteral("skip drag count-slider (not hittable)"));
        co_return false;
    }
    const QPointF start = box->center();
    // Example: box 200 px wide centred at (100,50). The drag ends at (170,50) through six moves
    // about 11.7 px apart, each followed by a 16 ms wait.
    const QPointF end = start + QPointF(0.35 * box->width(), 0);
    const int pointer = nextPointer++;
    m_input->down(pointer, start);
    for (int step = 1; step <= kDragSteps; ++step) {
        const double t = double(step) / kDragSteps;
        const QPointF at = start * (1 - t) + end * t;
        m_input->move(pointer, at, at - start);
        co_await waitPrecisely(kMoveStep);
    }
    m_input->up(pointer, end);
    note(QStringLiteral("drag count-slider"));
    co_await settle();
    co_return true;
}

QCoro::Task<void> LiveDriver::back()
{
    const auto self = shared_from_this();
    Navigator* navigator = topNavigator();
    // With no page open, popRoute would run the root back handler, which no back press reaches.
    if (!navigator || !navigator->canPop()) {
        note(QStringLiteral("skip back (nothing to pop)"));
        co_return;
    }
    note(QStringLiteral("back"));
    // Delivered like a back request from outside: on its own turn of the event loop.
    QTimer::singleShot(0, navigator, [navigator = QPointer<Navigator>(navigator)] {
        if (navigator)
            navigator->popRoute();
    });
    co_await settle();
}

QCoro::Task<void> LiveDriver::dismissDialog(std::optional<std::chrono::milliseconds> timeout)
{
    const auto self = shared_from_this();
    const std::chrono::milliseconds limit = timeout.value_or(tapTimeout);
    // "OK" takes precedence over "Cancel" when both are shown.
    const Finder button = [this]() -> std::optional<LiveNode> {
        if (std::optional<LiveNode> ok = byText(QStringLiteral("OK")))
            return ok;
        return byText(QStringLiteral("Cancel"));
    };
    bool shown = button().has_value();
    if (!shown) {
        QCoro::Task<bool> appeared = waitForAny(button, limit);
        shown = co_await std::move(appeared);
    }
    if (shown) {
        // The tap gets the full limit again, so a dismissal can take up to twice the limit.
        QCoro::Task<bool> tapped = tapWhere(button, QStringLiteral("dismiss dialog"), limit);
        co_await std::move(tapped);
        co_return;
    }
    note(QStringLiteral("no dialog to dismiss"));
    // With no dialog found, the driver presses back instead.
    co_await back();
}

} // namespace game_loop

#include "live_driver.moc"
