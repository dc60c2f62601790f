// The video output plug-in: the player and the item that shows its frames,
// offered to QML as the module Tideglass.Video 1.0.

#define TIDEGLASS_PLUGIN_IMPLEMENTATION
#include "engine/plugin_registration.h"

#include "video_output/video_output.h"
#include "video_output/video_player.h"

#include <QtQml/qqml.h>

extern "C" void tideglassVideoOutputPluginRegister(TideglassPluginRegistrarRef)
{
    qmlRegisterType<tideglass::VideoPlayer>("Tideglass.Video", 1, 0, "VideoPlayer");
    qmlRegisterType<tideglass::VideoOutput>("Tideglass.Video", 1, 0, "VideoOutput");
}
