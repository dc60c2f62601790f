#pragma once
// The system's master volume. Not offered on Linux: the player's own volume
// is what the overlay changes there.

#if defined(_WIN32)
#  if defined(TIDEGLASS_SYSTEM_VOLUME_IMPLEMENTATION)
#    define TIDEGLASS_SYSTEM_VOLUME_API __declspec(dllexport)
#  else
#    define TIDEGLASS_SYSTEM_VOLUME_API __declspec(dllimport)
#  endif
#else
#  define TIDEGLASS_SYSTEM_VOLUME_API __attribute__((visibility("default")))
#endif

namespace tideglass {

// Whether this platform lets the application read and change the system's
// volume.
TIDEGLASS_SYSTEM_VOLUME_API bool systemVolumeAvailable();

} // namespace tideglass
