#pragma once
// Reads a video file's picture size and length and saves one frame of it as
// a small JPEG, through a hidden libmpv core: no window, no sound, nothing
// but the file itself opened.

#include <QString>

#include <optional>
#include <stop_token>

namespace tideglass {

struct VideoFacts {
    int width = 0;
    int height = 0;
    double durationSeconds = 0;
};

// The width the saved frame is scaled to; its height keeps the picture's shape.
constexpr int probeFrameWidth = 480;
// The moment the saved frame shows; a shorter video shows its first frame.
constexpr double probeFrameSeconds = 1.0;

// Opens file, writes the frame to framePath (JPEG) and yields the facts; no
// facts when the file has no video that libmpv can decode. Blocks for as
// long as the decoding takes, at most a bounded time, and ends early when
// stop is requested (then also without facts). Throws PlatformError when
// libmpv cannot be loaded or started. Any thread.
std::optional<VideoFacts> probeVideo(const QString& file, const QString& framePath, std::stop_token stop);

} // namespace tideglass
