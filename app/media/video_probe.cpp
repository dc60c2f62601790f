#include "video_probe.h"

#include "core/failure.h"
#include "media_logging.h"
#include "video_libs/mpv_options.h"
#include "video_libs/playback_library.h"

#include <QByteArray>
#include <QFileInfo>

#include <chrono>
#include <memory>

namespace tideglass {
namespace {

// A file that takes longer than this to give its frame is taken for one that
// cannot be played.
constexpr auto probeTimeLimit = std::chrono::seconds(30);
// How often the wait for libmpv looks at the stop token.
constexpr double eventPollSeconds = 0.25;

enum Request : uint64_t { LoadRequest = 1, SeekRequest, ScreenshotRequest };

// What the probe adds to the rules for untrusted files: a core that shows
// nothing and plays no sound; it decodes, pauses on a frame and saves it
// scaled down.
constexpr MpvOption probeOptions[] = {
    {"vo", "null"},
    {"ao", "null"},
    {"audio", "no"},
    {"sid", "no"},
    {"pause", "yes"},
    {"hwdec", "no"},
    // One decoding thread: each frame thread would hold full-size frames of
    // its own.
    {"vd-lavc-threads", "1"},
    // No read-ahead: packets are read as the decoder asks for them, so that
    // no second of a 4K file waits in memory.
    {"cache", "no"},
    {"demuxer-max-bytes", "8MiB"},
    {"demuxer-readahead-secs", "0"},
    {"hr-seek", "yes"},
    // The exact seek decodes every frame from the keyframe before 1 s, and
    // the filters see each one before the player drops it: `select` lets only
    // the graph's first frame (that of a video shorter than 1 s), frames
    // from 0.9 s on and any without a time reach the scaler, which took half
    // the probe's time when it shrank every 4K frame. One thread for the
    // graph: by default it starts one a core, each with buffers of its own.
    {"vf", "lavfi=graph=[select='isnan(t)+eq(n\\,0)+gte(t\\,0.9)',scale=480:-2]:o=[threads=1]"},
    {"screenshot-format", "jpg"},
    {"screenshot-jpeg-quality", "85"},
    {"idle", "yes"},
};
static_assert(probeFrameWidth == 480, "the scale filter above names the width");
static_assert(probeFrameSeconds == 1.0, "the select filter above and the seek below name the moment");

struct CoreDeleter {
    const MpvApi* api;
    void operator()(mpv_handle* handle) const { api->terminateDestroy(handle); }
};
using Core = std::unique_ptr<mpv_handle, CoreDeleter>;

Core startCore(const MpvApi& api)
{
    Core core(api.create(), CoreDeleter{&api});
    if (!core)
        throw PlatformError(QStringLiteral("The video player could not be created"));
    const MpvOption* refused = nullptr;
    int result = setMpvOptions(api, core.get(), untrustedFileOptions, &refused);
    if (result == 0)
        result = setMpvOptions(api, core.get(), probeOptions, &refused);
    if (result < 0)
        throw PlatformError(QStringLiteral("The video player refused its option %1=%2: %3")
                                .arg(QLatin1String(refused->name), QLatin1String(refused->value),
                                     QString::fromUtf8(api.errorString(result))));
    result = api.initialize(core.get());
    if (result < 0)
        throw PlatformError(
            QStringLiteral("The video player could not start: %1").arg(QString::fromUtf8(api.errorString(result))));
    return core;
}

// One probe's walk through libmpv's events: load paused, seek to the frame
// wanted as soon as the length is known (a shorter video stays on its first
// frame), read the facts once that frame is ready, save it.
class Probe {
public:
    Probe(const MpvApi& api, mpv_handle* core, QByteArray framePath)
        : api_(api), core_(core), framePath_(std::move(framePath))
    {
    }

    std::optional<VideoFacts> run(const QString& file, const std::stop_token& stop)
    {
        const QByteArray path = file.toUtf8();
        const char* load[] = {"loadfile", path.constData(), nullptr};
        if (api_.commandAsync(core_, LoadRequest, load) < 0)
            return std::nullopt;
        const auto deadline = std::chrono::steady_clock::now() + probeTimeLimit;
        while (!stop.stop_requested() && std::chrono::steady_clock::now() < deadline) {
            const mpv_event* event = api_.waitEvent(core_, eventPollSeconds);
            switch (event->event_id) {
            case MPV_EVENT_FILE_LOADED:
                onLoaded();
                break;
            case MPV_EVENT_PLAYBACK_RESTART:
                if (stage_ == Stage::Positioned)
                    onFrameReady();
                break;
            case MPV_EVENT_COMMAND_REPLY:
                if (event->error < 0)
                    return std::nullopt;
                if (event->reply_userdata == SeekRequest)
                    stage_ = Stage::Positioned;
                if (event->reply_userdata == ScreenshotRequest)
                    return facts_;
                break;
            case MPV_EVENT_END_FILE:
                return std::nullopt; // not decodable, or no picture to pause on
            case MPV_EVENT_SHUTDOWN:
                return std::nullopt;
            default:
                break;
            }
        }
        return std::nullopt;
    }

private:
    // Before the first frame is decoded, so that it is decoded only once, at
    // its place. Until the seek is taken, a restart may still be the one at
    // the start of the file.
    void onLoaded()
    {
        double duration = 0;
        api_.getProperty(core_, "duration", MPV_FORMAT_DOUBLE, &duration);
        if (duration <= probeFrameSeconds) {
            stage_ = Stage::Positioned;
            return;
        }
        stage_ = Stage::Seeking;
        const char* seek[] = {"seek", "1", "absolute+exact", nullptr};
        api_.commandAsync(core_, SeekRequest, seek);
    }

    void onFrameReady()
    {
        if (facts_)
            return;
        facts_ = readFacts();
        if (facts_->width <= 0)
            return; // no picture: the end of the file follows
        const char* screenshot[] = {"screenshot-to-file", framePath_.constData(), "video", nullptr};
        api_.commandAsync(core_, ScreenshotRequest, screenshot);
    }

    VideoFacts readFacts() const
    {
        int64_t width = 0;
        int64_t height = 0;
        double duration = 0;
        api_.getProperty(core_, "width", MPV_FORMAT_INT64, &width);
        api_.getProperty(core_, "height", MPV_FORMAT_INT64, &height);
        api_.getProperty(core_, "duration", MPV_FORMAT_DOUBLE, &duration);
        return {int(width), int(height), duration};
    }

    const MpvApi& api_;
    mpv_handle* core_;
    QByteArray framePath_;
    enum class Stage { Loading, Seeking, Positioned };
    Stage stage_ = Stage::Loading;
    std::optional<VideoFacts> facts_;
};

} // namespace

std::optional<VideoFacts> probeVideo(const QString& file, const QString& framePath, std::stop_token stop)
{
    QString error;
    if (!initializePlaybackLibrary(&error))
        throw PlatformError(error);
    const MpvApi& api = *mpvApi();
    const Core core = startCore(api);
    Probe probe(api, core.get(), framePath.toUtf8()); // libmpv takes UTF-8 paths everywhere
    std::optional<VideoFacts> facts = probe.run(file, stop);
    if (facts && QFileInfo(framePath).size() == 0)
        facts.reset();
    qCDebug(lcMedia).noquote() << "Probed" << file << (facts ? "" : "(cannot be played)");
    return facts;
}

} // namespace tideglass
