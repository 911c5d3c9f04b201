// Whether a window manager looks after the program's windows. Full screen is asked of the
// window manager when one runs (it keeps the window, its stacking and its focus); on a bare X
// server nobody answers such a request, and the program places the window over the monitor
// itself.
#pragma once

namespace glanc {

// True on X when a window manager announces itself (_NET_SUPPORTING_WM_CHECK on the root
// window naming a live window that names itself), and on every other platform, whose
// compositor or offscreen stand-in handles full screen. Asked anew each time, since a window
// manager may start or stop while the program runs.
bool WindowManagerRuns();

}  // namespace glanc
