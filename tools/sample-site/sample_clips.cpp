/*
 * Makes one short MP4 per look and size with ffmpeg, stores them in a subfolder of the content
 * folder and holds their bytes in memory for lookup by wallpaper. prepare() fills the gaps in that
 * folder before reading it, while load() relies on files that an earlier prepare() left there.
 * Both walk looks in the same order and append one entry per look to each list, so an index means
 * the same look in HD and in 4K.
 */
#include "sample_clips.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace tideglass::sample {
namespace {

// The gradient is both the filter's type option and part of the file name, so two looks with the
// same gradient would share one file, whatever their seeds.
struct ClipLook {
    QString gradient;
    int seed;
};

struct ClipFormat {
    QString name;
    QString size;
    int frameRate;
    int seconds;
    int crf; // high on purpose: the files stay a few hundred KB
};

const QList<ClipLook> looks = {{"linear", 11}, {"radial", 23}, {"circular", 37}};
const ClipFormat hdFormat{"hd", "1280x720", 24, 3, 40};
const ClipFormat uhdFormat{"4k", "3840x2160", 15, 2, 44};

// Versioned, so that clips made with other settings are not picked up.
QString clipFolder(const QString& contentFolder)
{
    return QDir(contentFolder).filePath("clips-v1");
}

QString clipFile(const QString& folder, const ClipFormat& format, const ClipLook& look)
{
    return QDir(folder).filePath(format.name + u'-' + look.gradient + ".mp4");
}

// The gradients source has no end of its own, so -t sets the length: 3 seconds at 24 frames a
// second give 72 HD frames. The second -f is needed because the output name ends in .partial- and
// a process id, from which ffmpeg cannot tell the container. -loglevel error keeps stderr down to
// the text that runFfmpeg puts in its exception.
QStringList ffmpegArguments(const ClipFormat& format, const ClipLook& look, const QString& output)
{
    const QString source = QString("gradients=size=%1:rate=%2:speed=0.05:seed=%3:type=%4")
                               .arg(format.size)
                               .arg(format.frameRate)
                               .arg(look.seed)
                               .arg(look.gradient);
    return {"-hide_banner",
            "-loglevel",
            "error",
            "-nostdin",
            "-y",
            "-f",
            "lavfi",
            "-i",
            source,
            "-t",
            QString::number(format.seconds),
            "-c:v",
            "libx264",
            "-preset",
            "ultrafast",
            "-crf",
            QString::number(format.crf),
            "-pix_fmt",
            "yuv420p",
            "-movflags",
            "+faststart",
            "-f",
            "mp4",
            output};
}

void runFfmpeg(const QStringList& arguments)
{
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (ffmpeg.isEmpty())
        throw std::runtime_error("ffmpeg was not found on PATH; it makes the sample clips");
    QProcess process;
    process.start(ffmpeg, arguments);
    // The -1 lifts the default limit of 30 seconds, which a slow 4K encode could pass; the call
    // blocks until ffmpeg ends.
    if (!process.waitForStarted() || !process.waitForFinished(-1))
        throw std::runtime_error("ffmpeg could not be run: " + process.errorString().toStdString());
    // An exit code has meaning only after a normal exit, so a crash is tested for separately.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("ffmpeg failed: " + process.readAllStandardError().trimmed().toStdString());
}

// Writes to a temporary name and renames, so that a concurrent or interrupted
// run never leaves a partial clip under the final name.
void generateClip(const ClipFormat& format, const ClipLook& look, const QString& target)
{
    const QString partial = target + ".partial-" + QString::number(QCoreApplication::applicationPid());
    try {
        runFfmpeg(ffmpegArguments(format, look, partial));
        std::filesystem::rename(partial.toStdString(), target.toStdString());
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
}

void generateMissingClips(const QString& folder)
{
    bool announced = false;
    for (const ClipFormat& format : {hdFormat, uhdFormat}) {
        for (const ClipLook& look : looks) {
            const QString target = clipFile(folder, format, look);
            // Only the name is checked, so a run that stopped after two clips resumes with the
            // third.
            if (QFile::exists(target))
                continue;
            if (!announced) {
                std::fputs("generating sample clips…\n", stderr);
                announced = true;
            }
            generateClip(format, look, target);
        }
    }
}

QByteArray readClip(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString() + ": " + file.errorString().toStdString());
    return file.readAll();
}

QByteArray readClipIfThere(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

SampleClips SampleClips::prepare(const QString& contentFolder)
{
    const QString folder = clipFolder(contentFolder);
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot create the content folder " + folder.toStdString());
    generateMissingClips(folder);

    SampleClips clips;
    for (const ClipLook& look : looks) {
        clips.hdClips_.append(readClip(clipFile(folder, hdFormat, look)));
        clips.uhdClips_.append(readClip(clipFile(folder, uhdFormat, look)));
    }
    return clips;
}

SampleClips SampleClips::load(const QString& contentFolder)
{
    const QString folder = clipFolder(contentFolder);
    SampleClips clips;
    for (const ClipLook& look : looks) {
        // An empty array still takes its place in the list; skipping it would shift the later
        // looks to other wallpapers.
        clips.hdClips_.append(readClipIfThere(clipFile(folder, hdFormat, look)));
        clips.uhdClips_.append(readClipIfThere(clipFile(folder, uhdFormat, look)));
    }
    return clips;
}

const QByteArray& SampleClips::clipFor(const SampleWallpaper& wallpaper, ClipQuality quality) const
{
    const QList<QByteArray>& clips = quality == ClipQuality::Hd ? hdClips_ : uhdClips_;
    // Needs at least one entry per list, which prepare() and load() both ensure. With three looks,
    // id 7 gives index 1, the radial clip, in either quality.
    return clips[wallpaper.id % clips.size()];
}

} // namespace tideglass::sample
