/*
 * Turns registration into one log entry that holds the plugin's name and its registrar.
 */
#include "json_log_line.h"

#include <engine/plugin_registration.h>

void tideglassVideoOutputPluginRegister(TideglassPluginRegistrarRef registrar)
{
    tideglass::testing::JsonLogLine("pluginRegister")
        .text("plugin", TIDEGLASS_VIDEO_OUTPUT_PLUGIN_NAME)
        .handle("registrar", registrar)
        .write();
}
