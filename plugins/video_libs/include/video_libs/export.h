/*
 * On Windows, marked symbols are exported if the implementation macro is defined before inclusion,
 * imported otherwise.
 */
#pragma once

#if defined(_WIN32)
#  if defined(TIDEGLASS_VIDEO_LIBS_IMPLEMENTATION)
#    define TIDEGLASS_VIDEO_LIBS_API __declspec(dllexport)
#  else
#    define TIDEGLASS_VIDEO_LIBS_API __declspec(dllimport)
#  endif
#else
#  define TIDEGLASS_VIDEO_LIBS_API __attribute__((visibility("default")))
#endif
