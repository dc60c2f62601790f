/*
 * Records in the test log that this plugin was registered, and with which registrar.
 */
#include "json_log_line.h"

#include <engine/plugin_registration.h>

void tideglassVideoLibsPluginRegister(TideglassPluginRegistrarRef registrar)
{
    tideglass::testing::JsonLogLine("pluginRegister")
        .text("plugin", TIDEGLASS_VIDEO_LIBS_PLUGIN_NAME)
        .handle("registrar", registrar)
        .write();
}
