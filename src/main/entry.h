#pragma once

#include "main/game_loop_host.h"

#include <QtGlobal>

// C entry points of the app library, resolved by the runner by name.
extern "C" {
// Sets up the main window and returns 0; the caller then runs the event loop.
Q_DECL_EXPORT int tessevo_main(int argc, const char* const* argv);
// Plays one scripted scenario over in-memory stores and a mock controller instead of the normal
// start-up, and hands its report to the host (null: none). Returns 0 once the run is queued for
// the event loop's first turn; 1 without a QApplication and on a second call (one run per
// process). The caller then runs the event loop.
Q_DECL_EXPORT int tessevo_game_loop(const TessevoGameLoopHost* host);
}
