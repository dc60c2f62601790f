#pragma once
// The sample MP4 clips: a few short generated videos in HD (1280x720) and
// 4K (3840x2160) that all wallpapers share. They are made once with ffmpeg
// into the content folder and then held in memory.

#include "sample_catalogue.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tideglass::sample {

class SampleClips {
public:
    // Generates the clips that the folder lacks (printing one note on
    // stderr first), then loads them all. Throws std::runtime_error when
    // ffmpeg is missing or fails, or a clip cannot be read.
    static SampleClips prepare(const QString& contentFolder);
    // Loads the clips that the folder has, made earlier by prepare(); never
    // runs ffmpeg. A missing or unreadable clip stays empty.
    static SampleClips load(const QString& contentFolder);

    // Empty when that clip could not be loaded.
    const QByteArray& clipFor(const SampleWallpaper& wallpaper, ClipQuality quality) const;

private:
    QList<QByteArray> hdClips_;
    QList<QByteArray> uhdClips_;
};

} // namespace tideglass::sample
