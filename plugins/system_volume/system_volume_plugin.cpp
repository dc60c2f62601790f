// The system volume plug-in.

#define TIDEGLASS_PLUGIN_IMPLEMENTATION
#include "engine/plugin_registration.h"

extern "C" void tideglassSystemVolumePluginRegister(TideglassPluginRegistrarRef)
{
    // The system's volume is not offered on this platform.
}
