#pragma once
// A player of one video over libmpv: a local file, or a clip streamed from
// the site over HTTP without being saved. Every request is
// asynchronous and carried out in the order made; the state the player
// reports (playing, position, duration, volume) arrives as property changes
// on the thread that owns the player.
//
// Requests wait until a VideoOutput bound to the player has made its render
// context: the file is only loaded once its frames have somewhere to go.
// Requests made while a file is being opened wait until it is open (or has
// failed), so that a seek right after an open lands in the new file.

#include "video_output/export.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <functional>
#include <memory>

struct mpv_event;
struct mpv_event_end_file;

namespace tideglass {

class MpvCore;

class TIDEGLASS_VIDEO_OUTPUT_API VideoPlayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool available READ isAvailable CONSTANT)
    Q_PROPERTY(QString errorString READ errorString CONSTANT)
    Q_PROPERTY(QString audioOutput READ audioOutput WRITE setAudioOutput NOTIFY audioOutputChanged)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)
    Q_PROPERTY(double positionMs READ positionMs NOTIFY positionMsChanged)
    Q_PROPERTY(double durationMs READ durationMs NOTIFY durationMsChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(bool muted READ isMuted WRITE setMuted NOTIFY mutedChanged)
    Q_PROPERTY(bool frameShown READ isFrameShown NOTIFY frameShownChanged)

public:
    // Initialises the playback library if that has not happened yet. When it
    // cannot be, or mpv refuses to start, the player is not available: it
    // ignores every request and errorString says why.
    explicit VideoPlayer(QObject* parent = nullptr);
    ~VideoPlayer() override;

    bool isAvailable() const { return errorString_.isEmpty(); }
    QString errorString() const { return errorString_; }

    // mpv's audio output driver ("null" plays silently); empty for the default.
    QString audioOutput() const { return audioOutput_; }
    void setAudioOutput(const QString& driver);

    bool isPlaying() const { return core_ && !idle_ && !paused_; }
    double positionMs() const { return positionMs_; } // 0 until reported
    double durationMs() const { return durationMs_; } // 0 until known
    double volume() const { return volume_; }         // 0 to 100
    void setVolume(double volume);
    bool isMuted() const { return muted_; }
    void setMuted(bool muted);
    // Playback of what was opened last has started: its first frame went to
    // the output. False again once something else is opened or the player
    // is released.
    bool isFrameShown() const { return frameShown_; }

    // The current file starts again from its beginning each time it ends.
    Q_INVOKABLE void setLoopSingle();
    // The playlist becomes this one file; playback starts by itself.
    Q_INVOKABLE void open(const QString& path);
    // The same for a video streamed from an http or https address, held in
    // memory only; any other address fails with openFailed.
    Q_INVOKABLE void openStream(const QUrl& address);
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void togglePlayPause();
    // Milliseconds from the start of the file.
    Q_INVOKABLE void seekTo(double positionMs);
    // Milliseconds forward (negative: back) from where the player is.
    Q_INVOKABLE void seekBy(double offsetMs);
    // Stops playback and lets go of mpv; the player takes no request after it.
    Q_INVOKABLE void release();

    // The core the video output renders from; null once released.
    std::shared_ptr<MpvCore> core() const { return core_; }
    // Called by the video output once its render context for core() exists.
    void attachOutput();

signals:
    void audioOutputChanged();
    void playingChanged();
    void positionMsChanged();
    void durationMsChanged();
    void volumeChanged();
    void mutedChanged();
    void frameShownChanged();
    void released();
    // A file could not be opened or played; error is mpv's reason.
    void openFailed(const QString& error);

private:
    using Request = std::function<void(MpvCore&)>;
    struct PendingRequest {
        Request run;
        bool opensFile;
    };
    // Where the file last asked for is: mpv reports the end of the old file
    // before the start of the new one, so only an end after a start counts.
    enum class Opening { None, Requested, Started };

    void submit(Request request, bool opensFile = false);
    void runWaitingRequests();
    void handleEvent(const mpv_event& event);
    void observeProperties();
    void drainEvents();
    void handlePropertyChange(uint64_t id, const void* property);
    void handleEndOfFile(const mpv_event_end_file& end);
    void setPlayingState(bool idle, bool paused);
    void setFrameShown(bool shown);
    void openAddress(const QByteArray& address);
    static void wakeUp(void* player);

    std::shared_ptr<MpvCore> core_;
    QString errorString_;
    QString audioOutput_;
    std::deque<PendingRequest> waiting_;
    bool outputAttached_ = false;
    Opening opening_ = Opening::None;
    bool idle_ = true;
    bool paused_ = false;
    double positionMs_ = 0;
    double durationMs_ = 0;
    double volume_ = 100;
    bool muted_ = false;
    bool frameShown_ = false;
};

} // namespace tideglass
