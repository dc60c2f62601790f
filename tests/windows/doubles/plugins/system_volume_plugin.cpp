/*
 * Logs the plugin's name and the registrar it was given, so tests can see the registration.
 */
#include "json_log_line.h"

#include <engine/plugin_registration.h>

void tideglassSystemVolumePluginRegister(TideglassPluginRegistrarRef registrar)
{
    tideglass::testing::JsonLogLine("pluginRegister")
        .text("plugin", TIDEGLASS_SYSTEM_VOLUME_PLUGIN_NAME)
        .handle("registrar", registrar)
        .write();
}
