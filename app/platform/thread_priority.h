#pragma once
// Background work that must not take the CPU from drawing frames (decoding
// previews while the grid scrolls) runs on threads of lower priority: on
// Linux the thread's nice value, on Windows its thread priority. Only the
// calling thread changes, never the whole process. No Qt here: the Windows
// side is also built and tested without it.

namespace tideglass {

// The nice value a background thread gets on Linux: it still has a share of a
// busy CPU, about a tenth of a normal thread's, so it is slowed, not starved.
constexpr int backgroundNiceValue = 10;

void lowerCurrentThreadPriority();

} // namespace tideglass
