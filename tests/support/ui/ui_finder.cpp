#include "support/ui/ui_finder.h"

#include "support/spin_until.h"

#include <QAbstractButton>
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
    return lastMatch(root, [&](QWidget* widget) { return widget->objectName() == key; });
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
        if (counts(widget) && !widget->objectName().isEmpty() && !keys.contains(widget->objectName()))
            keys.append(widget->objectName());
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
    QWidget* window = widget->window();
    const QPoint centre = widget->mapTo(window, widget->rect().center());
    if (!window->rect().contains(centre) || !window->windowHandle()) {
        const QString message = QStringLiteral("\"%1\" lies outside the window at (%2, %3); on screen: %4")
                                    .arg(widget->objectName())
                                    .arg(centre.x())
                                    .arg(centre.y())
                                    .arg(keysOnScreen(window).join(QStringLiteral(", ")));
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
        return false;
    }
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
    return true;
}

bool tapKey(QWidget* root, const QString& key)
{
    QWidget* widget = byKey(root, key);
    if (!widget) {
        const QString message = QStringLiteral("no visible \"%1\"; on screen: %2")
                                    .arg(key, keysOnScreen(root).join(QStringLiteral(", ")));
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
        return false;
    }
    return tap(widget);
}

} // namespace testsupport
