#pragma once
// Preview pictures of the sample wallpapers: gradients and soft shapes drawn
// from a seed per wallpaper, so every run serves the same image.

#include "sample_catalogue.h"

#include <QByteArray>
#include <QHash>

#include <mutex>

namespace tideglass::sample {

inline constexpr int previewWidth = 480;
inline constexpr int previewHeight = 600;

// JPEG: encoding a PNG of this size takes tens of milliseconds, a JPEG well
// under one, and a grid of cards asks for dozens at once.
QByteArray renderPreviewJpeg(const SampleWallpaper& wallpaper);

// Renders each preview on first request and keeps it; safe to use from the
// server's worker threads.
class PreviewCache {
public:
    QByteArray jpegFor(const SampleWallpaper& wallpaper);

private:
    std::mutex mutex_;
    QHash<int, QByteArray> jpegById_;
};

} // namespace tideglass::sample
