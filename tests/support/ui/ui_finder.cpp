/*
 * Implements the finder over view_tree's walk. lastMatch keeps the final match in walk order, and
 * byKey looks at object names before it looks at views that draw keyed items. Every tap ends in
 * clickInWindow, which maps a point into window coordinates and clicks the native window, so the
 * window's own hit-testing decides which widget receives the click.
 */
#include "support/ui/ui_finder.h"

#include "support/spin_until.h"
#include "ui/widgets/keyed_items.h"
#include "ui/widgets/view_tree.h"

#include <QAbstractScrollArea>
#include <QScrollArea>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace testsupport {

namespace {

// The walk overwrites `found` on every match, so the last match in walk order is returned, or null
// when nothing matches. Nodes with an itemKey stand for drawn items, not widgets, so they are
// skipped.
QWidget* lastMatch(QWidget* root, const std::function<bool(QWidget*)>& matches)
{
    QWidget* found = nullptr;
    view_tree::forEachNode(root, [&](const view_tree::Node& node) {
        if (!node.itemKey && matches(node.widget))
            found = node.widget;
    });
    return found;
}

// The last visible keyed view that draws an item with the key.
QWidget* itemView(QWidget* root, const QString& key)
{
    // A widget without KeyedItems gives null and never matches. A view matches only when its item
    // keys contain the key.
    return lastMatch(root, [&](QWidget* widget) {
        const KeyedItems* items = view_tree::keyedItems(widget);
        return items && items->itemKeys().contains(key);
    });
}

bool clickInWindow(QWidget* widget, const QPoint& point, const QString& what)
{
    QWidget* window = widget->window();
    // The point is in the widget's coordinates. For example, a widget at (100, 40) in the window
    // with centre (30, 10) is clicked at (130, 50).
    const QPoint centre = widget->mapTo(window, point);
    // A point outside the window, or a window without a native handle, cannot be clicked through
    // the window. The failure lists the visible keys so the test's author sees what was there
    // instead.
    if (!window->rect().contains(centre) || !window->windowHandle()) {
        const QString message = QStringLiteral("\"%1\" lies outside the window at (%2, %3); on screen: %4")
                                    .arg(what)
                                    .arg(centre.x())
                                    .arg(centre.y())
                                    .arg(keysOnScreen(window).join(QStringLiteral(", ")));
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
        return false;
    }
    // The click goes to the window handle, not the widget, so whatever is drawn on top at that
    // point receives it.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
    return true;
}

} // namespace

QWidget* byKey(QWidget* root, const QString& key)
{
    // An object-name match wins over an item key, which is how tapKey tells a widget from an item
    // view.
    if (QWidget* widget = lastMatch(root, [&](QWidget* widget) { return widget->objectName() == key; }))
        return widget;
    return itemView(root, key);
}

std::optional<QRect> itemRect(QWidget* view, const QString& key)
{
    return view_tree::itemRect(view, key);
}

QWidget* byText(QWidget* root, const QString& text)
{
    return lastMatch(root, [&](QWidget* widget) { return view_tree::plainText(widget) == text; });
}

QStringList keysOnScreen(QWidget* root)
{
    return view_tree::keysOnScreen(root);
}

QWidget* waitForKey(QWidget* root, const QString& key, int timeoutMs)
{
    QWidget* found = nullptr;
    // `found` is set inside the predicate, so the widget from the last lookup is returned, or null
    // after the timeout.
    spinUntil([&] { return (found = byKey(root, key)) != nullptr; }, timeoutMs);
    return found;
}

bool tap(QWidget* widget)
{
    if (!widget) {
        QTest::qFail("nothing to tap", __FILE__, __LINE__);
        return false;
    }
    // Each enclosing scroll area scrolls the widget into view with no margin before its centre is
    // mapped. Without this, a widget scrolled off the page would fall outside the window.
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(up))
            scroll->ensureWidgetVisible(widget, 0, 0);
    }
    return clickInWindow(widget, widget->rect().center(), widget->objectName());
}

bool tapKey(QWidget* root, const QString& key)
{
    QWidget* widget = byKey(root, key);
    // When the object name differs, byKey returned an item view, so the item's rectangle centre is
    // clicked; this gives false with no failure message when itemRect has none.
    if (widget && widget->objectName() != key) {
        const std::optional<QRect> rect = itemRect(widget, key);
        return rect && clickInWindow(widget, rect->center(), key);
    }
    if (!widget) {
        const QString message = QStringLiteral("no visible \"%1\"; on screen: %2")
                                    .arg(key, keysOnScreen(root).join(QStringLiteral(", ")));
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
        return false;
    }
    return tap(widget);
}

} // namespace testsupport
