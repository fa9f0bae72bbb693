#pragma once

class QFocusEvent;

// Whether focus came from the keyboard, which the kit's controls mark with a ring; focus from a
// click is not marked, since the pointer already shows where it is.
//
// Qt hands the focus on with Tab's reason when the focused control is disabled or hidden (a
// button that disables itself while its action runs). That counts as the keyboard's only when
// the last press was a key's: after a tap nothing rings.
bool isKeyboardFocus(const QFocusEvent* event);

// Starts watching presses and focus changes for isKeyboardFocus, once per application; the
// kit's focusable controls call it when they are made.
void watchFocusOrigin();
