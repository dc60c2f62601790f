// The video playback libraries plug-in: the player's native libraries.

#define TIDEGLASS_PLUGIN_IMPLEMENTATION
#include "engine/plugin_registration.h"

extern "C" void tideglassVideoLibsPluginRegister(TideglassPluginRegistrarRef)
{
    // Nothing to attach to the engine yet: the player comes with the player screen.
}
