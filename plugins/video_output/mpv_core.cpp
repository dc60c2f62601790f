#include "mpv_core.h"

#include "video_libs/mpv_options.h"

#include <QtGlobal>

#include <clocale>
#include <cstring>

#include <vector>

namespace tideglass {
namespace {

// What the player adds to the rules for untrusted files: it draws through
// the render API and decodes with the hardware where that is known to work.
// The one address opened over the network is the one we give it
// (VideoPlayer::openStream), and what it streams stays in memory.
constexpr MpvOption playerOptions[] = {
    {"vo", "libmpv"},
    {"hwdec", "auto-safe"}, // decoders known to work, else software
    {"idle", "yes"},
};

} // namespace

std::shared_ptr<MpvCore> MpvCore::create(const MpvApi& api, QString* error)
{
    // libmpv refuses to start under any number format but C's. The process
    // sets it once at its start (the engine does): setlocale is not
    // thread-safe, and transfers run on threads of their own by now.
    if (const char* numbers = std::setlocale(LC_NUMERIC, nullptr); !numbers || std::strcmp(numbers, "C") != 0) {
        *error = QStringLiteral("The video player needs the C number format, not %1")
                     .arg(QString::fromLocal8Bit(numbers ? numbers : "none"));
        return nullptr;
    }
    mpv_handle* handle = api.create();
    if (!handle) {
        *error = QStringLiteral("The video player could not be created");
        return nullptr;
    }
    std::shared_ptr<MpvCore> core(new MpvCore(api, handle));
    const MpvOption* refused = nullptr;
    int result = setMpvOptions(api, handle, untrustedFileOptions, &refused);
    if (result == 0)
        result = setMpvOptions(api, handle, playerOptions, &refused);
    if (result < 0) {
        *error = QStringLiteral("The video player refused its option %1=%2: %3")
                     .arg(QLatin1String(refused->name), QLatin1String(refused->value), core->errorText(result));
        return nullptr;
    }
    result = api.initialize(handle);
    if (result < 0) {
        *error = QStringLiteral("The video player could not start: %1").arg(core->errorText(result));
        return nullptr;
    }
    return core;
}

MpvCore::~MpvCore()
{
    api_.terminateDestroy(handle_);
}

void MpvCore::command(std::initializer_list<QByteArray> arguments, uint64_t replyId)
{
    std::vector<const char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const QByteArray& argument : arguments)
        argv.push_back(argument.constData());
    argv.push_back(nullptr);
    api_.commandAsync(handle_, replyId, argv.data()); // mpv copies the arguments
}

void MpvCore::setFlag(const char* name, bool value)
{
    int flag = value ? 1 : 0;
    api_.setPropertyAsync(handle_, 0, name, MPV_FORMAT_FLAG, &flag);
}

void MpvCore::setDouble(const char* name, double value)
{
    api_.setPropertyAsync(handle_, 0, name, MPV_FORMAT_DOUBLE, &value);
}

void MpvCore::setText(const char* name, const QByteArray& value)
{
    const char* text = value.constData();
    api_.setPropertyAsync(handle_, 0, name, MPV_FORMAT_STRING, &text);
}

void MpvCore::observe(const char* name, mpv_format format, uint64_t id)
{
    api_.observeProperty(handle_, id, name, format);
}

void MpvCore::setWakeupCallback(void (*callback)(void*), void* context)
{
    // mpv serialises this with the callback's own invocation: once it
    // returns, the old context is never called again.
    api_.setWakeupCallback(handle_, callback, context);
}

QString MpvCore::errorText(int code) const
{
    return QString::fromUtf8(api_.errorString(code));
}

} // namespace tideglass
