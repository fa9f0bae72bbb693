/*
 * Implements the pre-order walk and the queries built on it. walk visits a widget that counts,
 * then one node per item key when the widget is a KeyedItems, and then recurses into its child
 * widgets. A widget that does not count is not visited, but walk still descends into its children.
 * keysOnScreen collects node keys, and itemRect converts an item's rectangle into its view's
 * coordinates.
 */
#include "ui/widgets/view_tree.h"

#include "ui/widgets/keyed_items.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QWidget>

namespace view_tree {

namespace {

void walk(QWidget* widget, const std::function<void(const Node&)>& visit)
{
    if (counts(widget)) {
        visit(Node { widget, std::nullopt });
        if (const KeyedItems* items = keyedItems(widget)) {
            for (const QString& key : items->itemKeys())
                visit(Node { widget, key });
        }
    }
    for (QObject* child : widget->children()) {
        // Children that are windows of their own, such as parented dialogs or popups, are skipped
        // along with their subtrees.
        if (auto* childWidget = qobject_cast<QWidget*>(child); childWidget && !childWidget->isWindow())
            walk(childWidget, visit);
    }
}

// What item rectangles are relative to: a scroll area's viewport, else the view itself.
QWidget* itemSurface(QWidget* view)
{
    auto* scroll = qobject_cast<QAbstractScrollArea*>(view);
    // Item rectangles of a scroll area are relative to its viewport, which may be offset from the
    // area by frames or margins.
    return scroll ? scroll->viewport() : view;
}

} // namespace

QString Node::key() const
{
    if (itemKey)
        return *itemKey;
    return widget ? widget->objectName() : QString();
}

bool counts(const QWidget* widget)
{
    // isVisible() is false when any ancestor is hidden, so a hidden subtree yields no nodes even
    // though walk still descends into it.
    return widget->isVisible() && !widget->objectName().startsWith(QLatin1String("qt_"));
}

void forEachNode(QWidget* root, const std::function<void(const Node&)>& visit)
{
    if (root)
        walk(root, visit);
}

const KeyedItems* keyedItems(const QWidget* widget)
{
    return dynamic_cast<const KeyedItems*>(widget);
}

std::optional<QString> plainText(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        const Qt::TextFormat format = label->textFormat();
        // AutoText is decided by Qt::mightBeRichText, a heuristic, so a label whose text looks
        // like markup yields none.
        const bool plain = format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(label->text()));
        if (!plain)
            return std::nullopt;
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        QString caption = button->text();
        // Only doubled ampersands are collapsed. "Save && Close" becomes "Save & Close", while a
        // single mnemonic "&" stays, as in "&Save".
        caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
        return caption;
    }
    return std::nullopt;
}

QStringList keysOnScreen(QWidget* root)
{
    QStringList keys;
    forEachNode(root, [&](const Node& node) {
        const QString key = node.key();
        // The check drops empty keys and later duplicates, keeping each key at its first position.
        // contains() is a linear scan, so the cost grows with the square of the key count.
        if (!key.isEmpty() && !keys.contains(key))
            keys.append(key);
    });
    return keys;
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
    // mapTo works because the viewport is the view itself or its child. For example, an item at
    // (10, 40) in a viewport whose corner sits at (1, 1) in the view maps to (11, 41).
    return QRect(surface->mapTo(view, rect->topLeft()), rect->size());
}

} // namespace view_tree
