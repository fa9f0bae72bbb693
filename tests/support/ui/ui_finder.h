#pragma once

// Finds controls the way a user sees them and taps them through the window. What is on screen is
// view_tree's walk, the scenario driver's too; the last match wins, which is the one drawn on
// top. Views that paint their items (KeyedItems) are asked for an item's key when no widget
// carries it, in the same order.

#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace testsupport {

// The last visible widget keyed `key` in `root`'s tree (root included), or null. When no widget
// carries the key, the last view with an item of that key on screen: tap it with tapKey.
QWidget* byKey(QWidget* root, const QString& key);
// The last visible widget that shows exactly `text`: a plain-text label's text, or a button's
// caption with "&&" read as "&".
QWidget* byText(QWidget* root, const QString& text);
// The visible keys in pre-order, each once, for failure messages; a view's item keys follow its own.
QStringList keysOnScreen(QWidget* root);
// Waits until a visible widget carries the key; null when none did within the time.
QWidget* waitForKey(QWidget* root, const QString& key, int timeoutMs = 5000);

// Scrolls the enclosing scroll areas to the widget and clicks its centre through the window,
// whose hit-testing decides who receives the click. Fails the running test (and returns false)
// when the widget is missing or its centre lies outside the window.
bool tap(QWidget* widget);
// byKey then tap, or for an item the centre of its rectangle; fails the running test with the
// keys on screen when nothing has the key.
bool tapKey(QWidget* root, const QString& key);
// Where the item keyed `key` of a keyed view is drawn, in the view's own coordinates; none when
// no item on screen has it.
std::optional<QRect> itemRect(QWidget* view, const QString& key);

} // namespace testsupport
