#include "display_keep_awake.h"

#include "platform_logging.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>

#include <optional>

namespace tideglass {
namespace {

const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString interface = QStringLiteral("org.freedesktop.ScreenSaver");

bool screenSaverServiceAvailable()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service))
        return true;
    static bool said = false;
    if (!std::exchange(said, true))
        qCInfo(lcPlatform,
               "The session has no freedesktop screen saver service: the display may turn off while a video plays");
    return false;
}

QDBusMessage screenSaverCall(const QString& method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    return call;
}

void withdrawInhibition(uint cookie)
{
    // No answer is awaited: the object may be gone by the time it comes.
    QDBusConnection::sessionBus().send(screenSaverCall(QStringLiteral("UnInhibit"), {cookie}));
}

// For an object that goes while its request is still unanswered: withdraws
// the inhibition as soon as the cookie arrives, then deletes itself.
void withdrawWhenAnswered(const QDBusPendingCall& pending)
{
    auto* watcher = new QDBusPendingCallWatcher(pending);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher] {
        const QDBusPendingReply<uint> reply = *watcher;
        if (!reply.isError())
            withdrawInhibition(reply.value());
        watcher->deleteLater();
    });
}

} // namespace

// The inhibition is asked for asynchronously; a stop, or the end of the
// object, that comes before the answer withdraws it as soon as the cookie
// arrives.
struct DisplayKeepAwake::State {
    bool playing = false;
    std::optional<QDBusPendingCall> asking; // the Inhibit call, until its answer
    std::optional<uint> cookie;
    QObject context; // ends the pending answer's handling with this object

    ~State();
    void inhibit();
    void uninhibit();
    void inhibited(QDBusPendingCallWatcher* watcher);
};

void DisplayKeepAwake::State::inhibit()
{
    if (asking || cookie || !screenSaverServiceAvailable())
        return;
    asking = QDBusConnection::sessionBus().asyncCall(
        screenSaverCall(QStringLiteral("Inhibit"), {QStringLiteral("Tideglass"), QStringLiteral("Playing a video")}));
    auto* watcher = new QDBusPendingCallWatcher(*asking, &context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &context, [this, watcher] { inhibited(watcher); });
}

void DisplayKeepAwake::State::inhibited(QDBusPendingCallWatcher* watcher)
{
    watcher->deleteLater();
    asking.reset();
    const QDBusPendingReply<uint> reply = *watcher;
    if (reply.isError()) {
        qCInfo(lcPlatform).noquote() << "The screen saver did not take the request to keep the display on:"
                                     << reply.error().message();
        return;
    }
    cookie = reply.value();
    if (!playing)
        uninhibit();
}

void DisplayKeepAwake::State::uninhibit()
{
    if (cookie)
        withdrawInhibition(*std::exchange(cookie, {}));
}

DisplayKeepAwake::State::~State()
{
    if (asking)
        withdrawWhenAnswered(*asking);
}

DisplayKeepAwake::DisplayKeepAwake() : state_(std::make_unique<State>()) {}

DisplayKeepAwake::~DisplayKeepAwake()
{
    setPlaying(false);
}

void DisplayKeepAwake::setPlaying(bool playing)
{
    if (playing == state_->playing)
        return;
    state_->playing = playing;
    if (playing)
        state_->inhibit();
    else
        state_->uninhibit();
}

bool DisplayKeepAwake::isPlaying() const
{
    return state_->playing;
}

} // namespace tideglass
