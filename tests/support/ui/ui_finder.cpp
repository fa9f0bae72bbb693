#include "support/ui/ui_finder.h"

#include "support/spin_until.h"
#include "ui/widgets/keyed_items.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace testsupport {

namespace {

bool counts(const QWidget* widget)
{
    return widget->isVisible() && !widget->objectName().startsWith(QLatin1String("qt_"));
}

// Pre-order: the widget, then each child's tree in children() order.
void walk(QWidget* widget, const std::function<void(QWidget*)>& visit)
{
    visit(widget);
    for (QObject* child : widget->children()) {
        if (auto* childWidget = qobject_cast<QWidget*>(child); childWidget && !childWidget->isWindow())
            walk(childWidget, visit);
    }
}

QWidget* lastMatch(QWidget* root, const std::function<bool(QWidget*)>& matches)
{
    QWidget* found = nullptr;
    if (!root)
        return nullptr;
    walk(root, [&](QWidget* widget) {
        if (counts(widget) && matches(widget))
            found = widget;
    });
    return found;
}

const KeyedItems* keyedItems(QWidget* widget)
{
    return dynamic_cast<const KeyedItems*>(widget);
}

// The last visible keyed view that draws an item with the key.
QWidget* itemView(QWidget* root, const QString& key)
{
    return lastMatch(root, [&](QWidget* widget) {
        const KeyedItems* items = keyedItems(widget);
        return items && items->itemKeys().contains(key);
    });
}

// What item rectangles are relative to: a scroll area's viewport, else the view itself.
QWidget* itemSurface(QWidget* view)
{
    auto* scroll = qobject_cast<QAbstractScrollArea*>(view);
    return scroll ? scroll->viewport() : view;
}

bool clickInWindow(QWidget* widget, const QPoint& point, const QString& what)
{
    QWidget* window = widget->window();
    const QPoint centre = widget->mapTo(window, point);
    if (!window->rect().contains(centre) || !window->windowHandle()) {
        const QString message = QStringLiteral("\"%1\" lies outside the window at (%2, %3); on screen: %4")
                                    .arg(what)
                                    .arg(centre.x())
                                    .arg(centre.y())
                                    .arg(keysOnScreen(window).join(QStringLiteral(", ")));
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
        return false;
    }
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
    return true;
}

QString shownText(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        QString caption = button->text();
        caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
        return caption;
    }
    return {};
}

} // namespace

QWidget* byKey(QWidget* root, const QString& key)
{
    if (QWidget* widget = lastMatch(root, [&](QWidget* widget) { return widget->objectName() == key; }))
        return widget;
    return itemView(root, key);
}

std::optional<QRect> itemRect(QWidget* view, const QString& key)
{
    const KeyedItems* items = view ? keyedItems(view) : nullptr;
    if (!items)
        return std::nullopt;
    const std::optional<QRect> rect = items->itemRect(key);
    if (!rect)
        return std::nullopt;
    QWidget* surface = itemSurface(view);
    return QRect(surface->mapTo(view, rect->topLeft()), rect->size());
}

QWidget* byText(QWidget* root, const QString& text)
{
    return lastMatch(root, [&](QWidget* widget) {
        return (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget)) && shownText(widget) == text;
    });
}

QStringList keysOnScreen(QWidget* root)
{
    QStringList keys;
    if (!root)
        return keys;
    walk(root, [&](QWidget* widget) {
        if (!counts(widget))
            return;
        if (!widget->objectName().isEmpty() && !keys.contains(widget->objectName()))
            keys.append(widget->objectName());
        if (const KeyedItems* items = keyedItems(widget)) {
            for (const QString& key : items->itemKeys()) {
                if (!keys.contains(key))
                    keys.append(key);
            }
        }
    });
    return keys;
}

QWidget* waitForKey(QWidget* root, const QString& key, int timeoutMs)
{
    QWidget* found = nullptr;
    spinUntil([&] { return (found = byKey(root, key)) != nullptr; }, timeoutMs);
    return found;
}

bool tap(QWidget* widget)
{
    if (!widget) {
        QTest::qFail("nothing to tap", __FILE__, __LINE__);
        return false;
    }
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(up))
            scroll->ensureWidgetVisible(widget, 0, 0);
    }
    return clickInWindow(widget, widget->rect().center(), widget->objectName());
}

bool tapKey(QWidget* root, const QString& key)
{
    QWidget* widget = byKey(root, key);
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
