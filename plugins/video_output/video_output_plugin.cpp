// The video output plug-in: video frames presented through the engine's view.

#define TIDEGLASS_PLUGIN_IMPLEMENTATION
#include "engine/plugin_registration.h"

extern "C" void tideglassVideoOutputPluginRegister(TideglassPluginRegistrarRef)
{
    // Nothing to attach to the engine yet: the video item comes with the player screen.
}
