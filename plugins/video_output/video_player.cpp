/*
 * Drives one mpv core and mirrors its state as values with change signals. Settings, seeks and
 * file opens become requests that submit queues and runWaitingRequests runs: none before
 * attachOutput, and none between sending a file open and that file having loaded or failed. In the
 * other direction, mpv's wake-up posts drainEvents to the player's thread, where handleEvent
 * updates the mirrored values and sets the queue going again. Without a core, after a failed start
 * or a release, requests are dropped.
 */
#include "video_output/video_player.h"

#include "mpv_core.h"
#include "video_libs/playback_library.h"
#include "video_logging.h"

#include <QFileInfo>

namespace tideglass {
namespace {

// The properties the player reports, by their observation id.
enum class Observed : uint64_t { Pause = 1, Idle, Position, Duration, Volume, Mute };

// Identifies the reply to a loadfile command.
constexpr uint64_t openReply = 1;

struct Observation {
    Observed id;
    const char* name;
    mpv_format format;
};

// Each format must fit the way handlePropertyChange reads the value: a flag as int, the others as
// double. A mismatch would read the wrong type through a void pointer.
constexpr Observation observations[] = {
    {Observed::Pause, "pause", MPV_FORMAT_FLAG},         {Observed::Idle, "idle-active", MPV_FORMAT_FLAG},
    {Observed::Position, "time-pos", MPV_FORMAT_DOUBLE}, {Observed::Duration, "duration", MPV_FORMAT_DOUBLE},
    {Observed::Volume, "volume", MPV_FORMAT_DOUBLE},     {Observed::Mute, "mute", MPV_FORMAT_FLAG},
};

// Milliseconds become the seconds that mpv's seek command takes: 12500 gives "12.500", -5000 gives
// "-5.000".
QByteArray secondsText(double milliseconds)
{
    return QByteArray::number(milliseconds / 1000.0, 'f', 3); // never localised
}

bool flagValue(const void* data)
{
    return *static_cast<const int*>(data) != 0;
}

double millisecondsValue(const void* data)
{
    return *static_cast<const double*>(data) * 1000.0;
}

} // namespace

VideoPlayer::VideoPlayer(QObject* parent) : QObject(parent)
{
    if (!initializePlaybackLibrary(&errorString_))
        return;
    core_ = MpvCore::create(*mpvApi(), &errorString_);
    if (!core_)
        return;
    observeProperties();
    core_->setWakeupCallback(&VideoPlayer::wakeUp, this);
}

VideoPlayer::~VideoPlayer()
{
    release();
}

void VideoPlayer::setAudioOutput(const QString& driver)
{
    if (driver == audioOutput_)
        return;
    audioOutput_ = driver;
    emit audioOutputChanged();
    // Empty: mpv's default drivers.
    submit([value = driver.toUtf8()](MpvCore& core) { core.setText("ao", value); });
}

void VideoPlayer::setVolume(double volume)
{
    // Clamped before the comparison, so a step up from 100 changes nothing and emits nothing.
    volume = qBound(0.0, volume, 100.0);
    if (!core_ || volume == volume_)
        return;
    volume_ = volume; // at once, so that steps in quick succession add up
    emit volumeChanged();
    submit([volume](MpvCore& core) { core.setDouble("volume", volume); });
}

void VideoPlayer::setMuted(bool muted)
{
    if (!core_ || muted == muted_)
        return;
    muted_ = muted;
    emit mutedChanged();
    submit([muted](MpvCore& core) { core.setFlag("mute", muted); });
}

void VideoPlayer::setLoopSingle()
{
    submit([](MpvCore& core) {
        core.setText("loop-file", "inf");
        core.setText("loop-playlist", "no");
    });
}

void VideoPlayer::open(const QString& path)
{
    // An absolute path is never taken for a URL or a protocol.
    openAddress(QFileInfo(path).absoluteFilePath().toUtf8());
}

void VideoPlayer::openStream(const QUrl& address)
{
    const QString scheme = address.scheme();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        if (core_)
            emit openFailed(QStringLiteral("Not an http or https address: %1").arg(address.toString()));
        return;
    }
    openAddress(address.toEncoded());
}

void VideoPlayer::openAddress(const QByteArray& address)
{
    qCDebug(lcVideo) << "Opening" << address;
    setFrameShown(false);
    submit(
        [address](MpvCore& core) {
            // Unpausing belongs to the same request as the load, so a file opened after a pause
            // starts playing.
            core.setFlag("pause", false);
            core.command({"loadfile", address, "replace"}, openReply);
        },
        true);
}

void VideoPlayer::play()
{
    if (!core_)
        return;
    // Set without waiting for mpv's report, so listeners hear of it at once; the report then finds
    // nothing to change.
    setPlayingState(idle_, false);
    submit([](MpvCore& core) { core.setFlag("pause", false); });
}

void VideoPlayer::pause()
{
    if (!core_)
        return;
    setPlayingState(idle_, true);
    submit([](MpvCore& core) { core.setFlag("pause", true); });
}

void VideoPlayer::togglePlayPause()
{
    if (isPlaying())
        pause();
    else
        play();
}

void VideoPlayer::seekTo(double positionMs)
{
    submit([position = secondsText(positionMs)](MpvCore& core) { core.command({"seek", position, "absolute+exact"}); });
}

void VideoPlayer::seekBy(double offsetMs)
{
    submit([offset = secondsText(offsetMs)](MpvCore& core) { core.command({"seek", offset, "relative+exact"}); });
}

void VideoPlayer::release()
{
    if (!core_)
        return;
    waiting_.clear();
    core_->command({"stop"});
    // From here mpv no longer calls into this object, which may be about to be destroyed. A
    // drainEvents already queued finds no core and returns.
    core_->setWakeupCallback(nullptr, nullptr);
    // Read while the core is still there, but announced after the reset, so listeners see the
    // player without it.
    const bool wasPlaying = isPlaying();
    // The video output's renderer may still hold the core: it frees its
    // render context first and the core goes with the last reference.
    core_.reset();
    if (wasPlaying)
        emit playingChanged();
    setFrameShown(false);
    emit released();
}

void VideoPlayer::attachOutput()
{
    if (!core_ || outputAttached_)
        return;
    outputAttached_ = true;
    runWaitingRequests();
}

void VideoPlayer::submit(Request request, bool opensFile)
{
    if (!core_)
        return;
    waiting_.push_back({std::move(request), opensFile});
    runWaitingRequests();
}

// In order, until one of them opens a file.
void VideoPlayer::runWaitingRequests()
{
    while (core_ && outputAttached_ && opening_ == Opening::None && !waiting_.empty()) {
        // Taken off the queue before it runs, so a nested call cannot run it twice.
        const PendingRequest request = std::move(waiting_.front());
        waiting_.pop_front();
        if (request.opensFile)
            opening_ = Opening::Requested;
        request.run(*core_);
    }
}

void VideoPlayer::observeProperties()
{
    for (const Observation& observation : observations)
        core_->observe(observation.name, observation.format, uint64_t(observation.id));
}

// Runs on one of mpv's threads: it only asks the player's thread to look.
void VideoPlayer::wakeUp(void* player)
{
    QMetaObject::invokeMethod(static_cast<VideoPlayer*>(player), &VideoPlayer::drainEvents, Qt::QueuedConnection);
}

void VideoPlayer::drainEvents()
{
    while (core_) {
        // A timeout of 0 never blocks. The event stays valid only until the next waitEvent, so it
        // is handled first. The loop tests core_ each time because a slot may release the player.
        const mpv_event* event = core_->api().waitEvent(core_->handle(), 0);
        if (event->event_id == MPV_EVENT_NONE)
            return;
        handleEvent(*event);
    }
}

void VideoPlayer::handleEvent(const mpv_event& event)
{
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* property = static_cast<const mpv_event_property*>(event.data);
        handlePropertyChange(event.reply_userdata, property->format == MPV_FORMAT_NONE ? nullptr : property->data);
        break;
    }
    case MPV_EVENT_COMMAND_REPLY:
        if (event.reply_userdata == openReply && event.error < 0 && opening_ == Opening::Requested) {
            opening_ = Opening::None; // refused outright: no file starts
            emit openFailed(core_->errorText(event.error));
            runWaitingRequests();
        }
        break;
    case MPV_EVENT_START_FILE:
        // Two stages keep the old file's events apart from the new one's. When B replaces A, A's
        // END_FILE arrives in Requested and does not free the queue; B's START_FILE moves to
        // Started, and only then does FILE_LOADED or END_FILE end the wait.
        if (opening_ == Opening::Requested)
            opening_ = Opening::Started;
        break;
    case MPV_EVENT_FILE_LOADED:
        if (opening_ == Opening::Started) {
            opening_ = Opening::None;
            runWaitingRequests();
        }
        break;
    case MPV_EVENT_PLAYBACK_RESTART: // after the first frame of a file, and after each seek
        if (opening_ == Opening::None)
            setFrameShown(true);
        break;
    case MPV_EVENT_END_FILE:
        handleEndOfFile(*static_cast<const mpv_event_end_file*>(event.data));
        break;
    default:
        break;
    }
}

// A null value means the property is unavailable (no file).
void VideoPlayer::handlePropertyChange(uint64_t id, const void* value)
{
    switch (Observed(id)) {
    case Observed::Pause:
        setPlayingState(idle_, value && flagValue(value));
        break;
    case Observed::Idle:
        // A missing idle value counts as idle, a missing pause value as not paused.
        setPlayingState(!value || flagValue(value), paused_);
        break;
    case Observed::Position:
        if (const double position = value ? millisecondsValue(value) : 0; position != positionMs_) {
            positionMs_ = position;
            emit positionMsChanged();
        }
        break;
    case Observed::Duration:
        if (const double duration = value ? millisecondsValue(value) : 0; duration != durationMs_) {
            durationMs_ = duration;
            emit durationMsChanged();
        }
        break;
    case Observed::Volume:
        // An unavailable volume keeps the last one, and mpv's echo of setVolume equals the stored
        // value, so neither emits a signal.
        if (value && *static_cast<const double*>(value) != volume_) {
            volume_ = *static_cast<const double*>(value);
            emit volumeChanged();
        }
        break;
    case Observed::Mute:
        if (value && flagValue(value) != muted_) {
            muted_ = flagValue(value);
            emit mutedChanged();
        }
        break;
    }
}

void VideoPlayer::handleEndOfFile(const mpv_event_end_file& end)
{
    if (end.reason == MPV_END_FILE_REASON_ERROR)
        emit openFailed(core_->errorText(end.error));
    if (opening_ == Opening::Started) {
        opening_ = Opening::None;
        runWaitingRequests();
    }
}

void VideoPlayer::setFrameShown(bool shown)
{
    if (shown == frameShown_)
        return;
    frameShown_ = shown;
    emit frameShownChanged();
}

void VideoPlayer::setPlayingState(bool idle, bool paused)
{
    const bool wasPlaying = isPlaying();
    idle_ = idle;
    paused_ = paused;
    // Only a change of the combined result is announced, not each change of the two flags.
    if (isPlaying() != wasPlaying)
        emit playingChanged();
}

} // namespace tideglass
