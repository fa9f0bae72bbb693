#pragma once

// What a user sees of a widget tree, shared by the scenario driver and the UI tests so that both
// agree on what is on screen. Widgets are walked in pre-order (a widget before its children,
// children in children() order) without entering other top-level windows; only visible widgets
// count, and names beginning with "qt_" are Qt's own. A view that paints its items (KeyedItems)
// is followed by one node per item key it draws, before its children.

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class KeyedItems;
class QWidget;

namespace view_tree {

struct Node {
    QWidget* widget = nullptr;
    // Set for an item of a keyed view (the widget is the view).
    std::optional<QString> itemKey;

    // The item key, else the widget's object name (empty when it has none).
    QString key() const;
};

// Visible and not one of Qt's own widgets.
bool counts(const QWidget* widget);

// Every node of root's tree (root included) that counts, in pre-order.
void forEachNode(QWidget* root, const std::function<void(const Node&)>& visit);

const KeyedItems* keyedItems(const QWidget* widget);

// The text a plain text view shows: a label with plain text (PlainText, or AutoText that is not
// rich text), or a button's caption with "&&" read as "&". None for every other widget.
std::optional<QString> plainText(const QWidget* widget);

// The keys of every node, in pre-order, each once at its first position.
QStringList keysOnScreen(QWidget* root);

// Where the item keyed `key` of a keyed view is drawn, in the view's own coordinates; none when
// no item on screen has it.
std::optional<QRect> itemRect(QWidget* view, const QString& key);

} // namespace view_tree
