#pragma once

// Plays a user on the running screens of one window: finds controls by key, by the plain text
// they show or by a key prefix (view_tree's walk, which the UI tests share), scrolls them into
// view, taps and drags them with mouse events sent through the window, so Qt's hit-testing and
// grabs decide who receives them, and writes every step it takes or skips as a note. It never
// reaches into the application's state.

#include <QCoroTask>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Navigator;

namespace game_loop {

// A wait on a precise single-shot timer: a coarse one may end several milliseconds early.
QCoro::Task<void> waitPrecisely(std::chrono::milliseconds duration);

// Where the driver's pointer gestures go. Positions are in the window's coordinates; Qt's mouse
// has no pointer ids, so only a fake sees them.
class PointerInput {
public:
    virtual ~PointerInput() = default;
    virtual void down(int pointer, QPointF at) = 0;
    // `delta` is the offset from where the gesture went down.
    virtual void move(int pointer, QPointF at, QPointF delta) = 0;
    virtual void up(int pointer, QPointF at) = 0;
};

// Left-button mouse events with increasing timestamps, sent to the window's QWindow; moves carry
// the held button.
std::shared_ptr<PointerInput> windowPointerInput(QWidget* window);

// A control on screen: a widget, or an item of a view that paints its items.
struct LiveNode {
    QPointer<QWidget> widget;
    std::optional<QString> itemKey;

    QString key() const;
};

// Run again at every attempt, so a control rebuilt in between is found again.
using Finder = std::function<std::optional<LiveNode>()>;

class LiveDriver : public std::enable_shared_from_this<LiveDriver> {
public:
    // Without an input the driver sends mouse events to the window.
    explicit LiveDriver(QWidget* window, std::shared_ptr<PointerInput> input = nullptr);

    // The default wait of settle.
    std::chrono::milliseconds settlePause { 700 };
    // The default time-out of tap, tapText, tapPrefix and dismissDialog.
    std::chrono::milliseconds tapTimeout { 10000 };
    QStringList notes;
    // Each tap or drag takes it as its pointer id and counts it up.
    int nextPointer = 1;

    QWidget* window() const { return m_window; }

    // Queries on the current tree.
    QList<LiveNode> collect(const std::function<bool(const LiveNode&)>& predicate) const;
    std::optional<LiveNode> last(const std::function<bool(const LiveNode&)>& predicate) const;
    std::optional<LiveNode> byKey(const QString& key) const;
    std::optional<LiveNode> byText(const QString& text) const;
    // The last control keyed "quick-…".
    std::optional<LiveNode> byKeyPrefix() const;
    QStringList keysOnScreen() const;
    // In window coordinates; none when the node is gone, hidden or empty.
    std::optional<QRectF> boxOf(const std::optional<LiveNode>& node) const;
    // The navigator of the last frame on screen.
    Navigator* topNavigator() const;

    // Actions.
    void note(const QString& text);
    // The pause (settlePause when none), then the end of the window's next frame.
    QCoro::Task<void> settle(std::optional<std::chrono::milliseconds> pause = std::nullopt);
    // The finder runs at least once, also with a zero or negative duration; polls every 200 ms.
    QCoro::Task<std::optional<LiveNode>> waitForNode(Finder finder, std::chrono::milliseconds duration);
    QCoro::Task<bool> waitFor(QString key);
    QCoro::Task<bool> waitForAny(Finder finder, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    QCoro::Task<bool> tapWhere(Finder finder, QString label, std::chrono::milliseconds timeout);
    QCoro::Task<bool> tapBox(std::optional<LiveNode> node, QString label);
    QCoro::Task<bool> tap(QString key, std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    QCoro::Task<bool> tapIfPresent(QString key, std::chrono::milliseconds timeout = std::chrono::milliseconds(1500));
    QCoro::Task<bool> tapText(QString text);
    QCoro::Task<bool> tapPrefix();
    // Drags the create form's "count-slider" from its centre 35 % of its width to the right.
    QCoro::Task<bool> dragHorizontal();
    QCoro::Task<void> back();
    QCoro::Task<void> dismissDialog(std::optional<std::chrono::milliseconds> timeout = std::nullopt);

private:
    QCoro::Task<void> nextFrame();
    void scrollIntoView(const LiveNode& node) const;

    QPointer<QWidget> m_window;
    std::shared_ptr<PointerInput> m_input;
};

} // namespace game_loop
