#define TIDEGLASS_VIDEO_LIBS_IMPLEMENTATION
#include "video_libs/playback_library.h"

#include "native_library.h"

#include <QStringList>

#include <mutex>

#ifdef __GLIBC__
#  include <malloc.h>
#endif

namespace tideglass {
namespace {

#if defined(_WIN32)
constexpr char defaultLibraryName[] = "libmpv-2.dll";
#else
constexpr char defaultLibraryName[] = "libmpv.so.2";
#endif
// The major version sits above the low 16 bits: 0x20003 is 2.3, and shifting it right by 16 gives
// 2. It comes from the mpv headers compiled against, whose types the function table uses.
constexpr unsigned long requiredApiMajor = MPV_CLIENT_API_VERSION >> 16;

struct PlaybackLibrary {
    std::once_flag once;
    bool loaded = false;
    QString error;
    MpvApi api;
};

PlaybackLibrary& playbackLibrary()
{
    static PlaybackLibrary library;
    return library;
}

QString libraryName()
{
    // A variable that is unset and one that is set but empty both give the default name.
    const QString chosen = qEnvironmentVariable("TIDEGLASS_MPV_LIBRARY");
    return chosen.isEmpty() ? QString::fromLatin1(defaultLibraryName) : chosen;
}

// The function type is deduced from the slot, so each pointer is cast to exactly the type its
// field declares. A missing name is recorded instead of ending the search, which lets the error
// list all of them.
template <typename Function>
void resolve(void* library, const char* name, Function*& slot, QStringList& missing)
{
    slot = reinterpret_cast<Function*>(nativeLibrarySymbol(library, name));
    if (!slot)
        missing.append(QString::fromLatin1(name));
}

QStringList resolveAll(void* library, MpvApi& api)
{
    QStringList missing;
    resolve(library, "mpv_client_api_version", api.clientApiVersion, missing);
    resolve(library, "mpv_error_string", api.errorString, missing);
    resolve(library, "mpv_create", api.create, missing);
    resolve(library, "mpv_initialize", api.initialize, missing);
    resolve(library, "mpv_terminate_destroy", api.terminateDestroy, missing);
    resolve(library, "mpv_set_option_string", api.setOptionString, missing);
    resolve(library, "mpv_set_property_async", api.setPropertyAsync, missing);
    resolve(library, "mpv_command_async", api.commandAsync, missing);
    resolve(library, "mpv_observe_property", api.observeProperty, missing);
    resolve(library, "mpv_get_property", api.getProperty, missing);
    resolve(library, "mpv_wait_event", api.waitEvent, missing);
    resolve(library, "mpv_set_wakeup_callback", api.setWakeupCallback, missing);
    resolve(library, "mpv_render_context_create", api.renderContextCreate, missing);
    resolve(library, "mpv_render_context_free", api.renderContextFree, missing);
    resolve(library, "mpv_render_context_render", api.renderContextRender, missing);
    resolve(library, "mpv_render_context_set_update_callback", api.renderContextSetUpdateCallback, missing);
    return missing;
}

// Returns the reason the library cannot be used, or an empty text.
QString load(MpvApi& api)
{
    const QString name = libraryName();
    std::string loaderError;
    // toStdString gives UTF-8, as the loader wrapper expects, while the loader's own message comes
    // back in the local encoding.
    void* library = openNativeLibrary(name.toStdString(), &loaderError);
    if (!library)
        return QStringLiteral("The video playback library %1 cannot be located or loaded: %2")
            .arg(name, QString::fromLocal8Bit(loaderError));
    const QStringList missing = resolveAll(library, api);
    if (!missing.isEmpty())
        return QStringLiteral("The video playback library %1 lacks %2").arg(name, missing.join(QStringLiteral(", ")));
    // Callable only now: with a symbol missing, this pointer could be null.
    const unsigned long version = api.clientApiVersion();
    // Only the major number has to match; with 2 required, 2.0 and 2.5 pass and 1.109 is refused.
    if (version >> 16 != requiredApiMajor)
        return QStringLiteral("The video playback library %1 has client API %2.%3; %4.x is needed")
            .arg(name)
            .arg(version >> 16)
            .arg(version & 0xffff)
            .arg(requiredApiMajor);
    return {};
}

// Decoders allocate and free frames of megabytes. glibc maps such a block on
// its own at first, but once one is freed it raises its threshold to that
// size and serves the next ones from its arenas, which keep what they free:
// a few probes later the process holds tens of megabytes of freed frames. A
// fixed threshold keeps every block from 1 MiB up mapped on its own, and
// given back when freed; smaller ones, such as preview images, stay as they were.
void giveLargeBlocksBackWhenFreed()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

} // namespace

bool initializePlaybackLibrary(QString* error)
{
    PlaybackLibrary& library = playbackLibrary();
    std::call_once(library.once, [&library] {
        giveLargeBlocksBackWhenFreed();
        library.error = load(library.api);
        library.loaded = library.error.isEmpty();
    });
    if (!library.loaded && error)
        *error = library.error;
    return library.loaded;
}

const MpvApi* mpvApi()
{
    PlaybackLibrary& library = playbackLibrary();
    // After a failed load the table may be partly filled, so it is handed out only when everything
    // passed. The record is static, so the pointer stays valid after the call.
    return library.loaded ? &library.api : nullptr;
}

QString playbackLibraryError()
{
    return playbackLibrary().error;
}

} // namespace tideglass
