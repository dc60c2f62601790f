#pragma once

#include <windows.h>

namespace tideglass::testing {

// Records the system calls that the executable makes for its window and its
// lifetime (window creation, showing, the title-bar attribute, COM, the quit
// message and the end of the message loop) by redirecting the executable's
// own import slots to logging wrappers that call the system. Runs when the
// test engine is loaded, before the executable's entry point. The log shows
// what the real host did, also where Wine draws nothing (DWM is a stub there).
void recordHostCalls();

// The last top-level window that the executable created, or null.
HWND hostTopLevelWindow();

} // namespace tideglass::testing
