#pragma once

#include <QtGlobal>

// C entry points of the app library, resolved by the runner by name.
extern "C" {
// Sets up the main window and returns 0; the caller then runs the event loop.
Q_DECL_EXPORT int tessevo_main(int argc, const char* const* argv);
}
