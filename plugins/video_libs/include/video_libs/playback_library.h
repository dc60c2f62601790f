#pragma once
// The playback library (libmpv), loaded once per process at run time.

#include "video_libs/export.h"
#include "video_libs/mpv_api.h"

#include <QString>

namespace tideglass {

// Loads libmpv and resolves the functions of MpvApi. Only the first call in
// a process does anything; later calls give the first call's result again.
// On failure *error (when given) receives a text for the user, and the call
// fails at once. The library's name is "libmpv.so.2" ("libmpv-2.dll" on
// Windows) unless the environment variable TIDEGLASS_MPV_LIBRARY names
// another one.
TIDEGLASS_VIDEO_LIBS_API bool initializePlaybackLibrary(QString* error = nullptr);

// The resolved functions, or null while the library is not loaded.
TIDEGLASS_VIDEO_LIBS_API const MpvApi* mpvApi();

// Why the library could not be initialised; empty when it was, or before the
// first attempt.
TIDEGLASS_VIDEO_LIBS_API QString playbackLibraryError();

} // namespace tideglass
