#pragma once
// What the library shows of a downloaded video: its thumbnail, picture size
// and length, or that it cannot be played. Made once per version of a file
// and kept in the user's cache folder, keyed by the file's path, size and
// modification time, so that a later run shows it without decoding.

#include "video_probe.h"

#include <QString>

#include <optional>
#include <stop_token>

namespace tideglass {

struct VideoSummary {
    bool playable = false;
    VideoFacts facts;
    QString thumbnailPath; // a JPEG in the cache folder; empty when not playable
};

// "<generic cache folder>/Tideglass/thumbnails"; the application and the
// command line share it. Read from the environment: GUI thread only.
QString thumbnailCacheFolder();

// The summary kept in cacheFolder for the file as it is now, if any.
// Blocking; any thread.
std::optional<VideoSummary> cachedVideoSummary(const QString& file, const QString& cacheFolder);

// The kept summary, else a new one from probeVideo, which is then kept in
// cacheFolder. Nothing is kept when stop ends the probe (that one counts as
// not playable). Throws PlatformError when libmpv cannot be used, or the
// file is missing. Blocking; any thread.
VideoSummary summarizeVideo(const QString& file, const QString& cacheFolder, std::stop_token stop);

// "3840x2160 · 0:12": the picture size and the length in minutes and seconds
// (hours first when there are any).
QString videoFactsText(const VideoFacts& facts);
// "3840x2160"
QString pictureSizeText(const VideoFacts& facts);
// "0:12", or "1:02:03" with hours.
QString lengthText(double seconds);
// "84.2 MB": a file's size as Explorer shows it (1 MB = 1024 kB).
QString fileSizeText(qint64 bytes);

} // namespace tideglass
