// Initialises the playback library twice in one process and prints what
// each call gave. Between the calls the library's name is switched to
// TIDEGLASS_MPV_LIBRARY_LATER, which a second load would pick up.

#include "video_libs/playback_library.h"

#include <cstdio>

int main()
{
    QString firstError;
    const bool first = tideglass::initializePlaybackLibrary(&firstError);
    qputenv("TIDEGLASS_MPV_LIBRARY", qgetenv("TIDEGLASS_MPV_LIBRARY_LATER"));
    QString secondError;
    const bool second = tideglass::initializePlaybackLibrary(&secondError);
    std::printf("first=%d\nsecond=%d\napi=%d\nsame-error=%d\nerror=%s\n", first, second, tideglass::mpvApi() != nullptr,
                firstError == secondError, qPrintable(firstError));
    return 0;
}
