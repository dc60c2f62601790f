// The video playback libraries plug-in: libmpv, loaded at run time by
// initializePlaybackLibrary() when the first player screen opens.

#define TIDEGLASS_PLUGIN_IMPLEMENTATION
#include "engine/plugin_registration.h"

extern "C" void tideglassVideoLibsPluginRegister(TideglassPluginRegistrarRef)
{
    // Nothing to attach to the engine: loading waits until a player needs it,
    // so an application that never plays a video never touches libmpv.
}
