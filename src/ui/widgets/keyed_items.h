#pragma once

#include <QRect>
#include <QStringList>

#include <optional>

// A view that paints its items instead of making a widget of each (a long list), and still lets
// a driver find and tap them by key like keyed widgets. Implemented by QWidget subclasses; for a
// scroll area the rectangles are in its viewport's coordinates.
class KeyedItems {
public:
    virtual ~KeyedItems() = default;

    // The keys of the items drawn on screen now, in drawing order; a key may repeat (one per
    // item that shows it) and the last one is drawn on top.
    virtual QStringList itemKeys() const = 0;
    // Where the last item with the key is drawn, the part on screen; none when no item on screen
    // has it.
    virtual std::optional<QRect> itemRect(const QString& key) const = 0;
};
