#pragma once
// Options for the libmpv cores of the application, which all open files from
// the site: untrusted. Such a file must not make the player read a
// configuration, run scripts, follow playlists or references, open the
// network or pick up files lying beside it; input comes only through our own
// calls.

#include "video_libs/mpv_api.h"

#include <span>

namespace tideglass {

struct MpvOption {
    const char* name;
    const char* value;
    // The option turns off something a libmpv may be built without (its
    // scripts need Lua): when that libmpv does not know it, there is nothing
    // to turn off.
    bool absentWithoutFeature = false;
};

inline constexpr MpvOption untrustedFileOptions[] = {
    {"config", "no"},
    {"ytdl", "no", true},
    {"load-scripts", "no", true},
    {"load-stats-overlay", "no", true},
    {"load-osd-console", "no", true},
    {"load-auto-profiles", "no", true},
    {"osc", "no", true},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"input-builtin-bindings", "no"},
    {"input-terminal", "no"},
    {"terminal", "no"},
    {"resume-playback", "no"},
    {"save-position-on-quit", "no"},
    {"load-unsafe-playlists", "no"},
    {"access-references", "no"},
    {"ordered-chapters", "no"},
    // Only libavformat's MP4 demuxer, and only local files for anything it
    // opens on its own: mpv's playlist, EDL and timeline demuxers, HLS and
    // DASH manifests and the network stay out.
    {"demuxer", "lavf"},
    {"demuxer-lavf-o", "protocol_whitelist=file,format_whitelist=mov"},
    {"sub-auto", "no"},
    {"audio-file-auto", "no"},
    {"cover-art-auto", "no"},
    {"cache-on-disk", "no", true},
};

// Sets the options on a core not yet initialised, in order. The result is
// libmpv's error for the first option the core refuses, with that option in
// refused, or 0 when it took them all.
inline int setMpvOptions(const MpvApi& api, mpv_handle* core, std::span<const MpvOption> options,
                         const MpvOption** refused)
{
    for (const MpvOption& option : options) {
        const int result = api.setOptionString(core, option.name, option.value);
        if (result == MPV_ERROR_OPTION_NOT_FOUND && option.absentWithoutFeature)
            continue;
        if (result < 0) {
            *refused = &option;
            return result;
        }
    }
    return 0;
}

} // namespace tideglass
