#pragma once

// A stand-in for the UI engine, linked in its place. Its view is a plain child window; it "draws"
// a frame whenever the view handles the frame message that ForceRedraw posts (a hidden window
// gets no WM_PAINT). What the runner does with it is written to the report file named by
// "--report <path>" on the command line, one line per event.
//
// Switches read from the command line:
//   --fail-engine              the engine does not start
//   --handle 0x0005            the engine reports that message as handled
//   --dpi N                    the DPI every monitor has (default 96)
//   --close-after-first-frame  the window is closed once it has been shown

#include <string>

namespace stub_engine {

// Appends one line to the report, when there is one.
void Report(const std::string& line);

} // namespace stub_engine
