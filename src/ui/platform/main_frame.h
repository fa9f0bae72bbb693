#pragma once

class AppFrame;

// The frame of the application's main window ("main-window"), or null while there is none. The
// platform seams that show something in the window, or parent a system dialog to it, find it at
// their use, since the registry's entries are created before they know of any window.
AppFrame* mainFrame();
