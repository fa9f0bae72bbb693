#pragma once

#include <functional>

class QWidget;

// Runs `work` once from the event loop just after the first paint of anything in `window`:
// start-up work the first frame does not need waits for it. Nothing runs when the window goes
// before it was painted.
void afterFirstPaint(QWidget* window, std::function<void()> work);
