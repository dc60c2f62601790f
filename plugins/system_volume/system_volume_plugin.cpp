// The system volume plug-in. It registers like the others; on this platform
// the system's volume is not offered.

#define TIDEGLASS_PLUGIN_IMPLEMENTATION
#define TIDEGLASS_SYSTEM_VOLUME_IMPLEMENTATION
#include "engine/plugin_registration.h"
#include "system_volume/system_volume.h"

namespace tideglass {

bool systemVolumeAvailable()
{
    return false;
}

} // namespace tideglass

extern "C" void tideglassSystemVolumePluginRegister(TideglassPluginRegistrarRef)
{
    // Nothing to attach: systemVolumeAvailable() says why.
}
