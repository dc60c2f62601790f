#ifndef TIDEGLASS_ENGINE_PLUGIN_REGISTRATION_H
#define TIDEGLASS_ENGINE_PLUGIN_REGISTRATION_H

/*
 * The native plug-ins that the host registers with the engine, in this order.
 * Each lives in its own library and exports one registration function that
 * takes the registrar the engine hands out under the plug-in's name.
 */

#include "engine/embedder.h"

#if defined(_WIN32)
#  if defined(TIDEGLASS_PLUGIN_IMPLEMENTATION)
#    define TIDEGLASS_PLUGIN_API __declspec(dllexport)
#  else
#    define TIDEGLASS_PLUGIN_API __declspec(dllimport)
#  endif
#else
#  define TIDEGLASS_PLUGIN_API __attribute__((visibility("default")))
#endif

#define TIDEGLASS_VIDEO_LIBS_PLUGIN_NAME "video_libs"
#define TIDEGLASS_VIDEO_OUTPUT_PLUGIN_NAME "video_output"
#define TIDEGLASS_SYSTEM_VOLUME_PLUGIN_NAME "system_volume"

#ifdef __cplusplus
extern "C" {
#endif

/* The native video playback libraries used by the player. */
TIDEGLASS_PLUGIN_API void tideglassVideoLibsPluginRegister(TideglassPluginRegistrarRef registrar);

/* Video frames presented through the engine's view. */
TIDEGLASS_PLUGIN_API void tideglassVideoOutputPluginRegister(TideglassPluginRegistrarRef registrar);

/* The system's volume. */
TIDEGLASS_PLUGIN_API void tideglassSystemVolumePluginRegister(TideglassPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

#endif
