#ifndef TIDEGLASS_ENGINE_EMBEDDER_H
#define TIDEGLASS_ENGINE_EMBEDDER_H

/*
 * The UI engine's desktop embedding interface: a plain C API that a host
 * executable links against at load time. Every call is made from the thread
 * that owns the host's top-level window (the main thread).
 *
 * Native handles cross this interface as `void*`: a window handle (HWND) and
 * a monitor handle (HMONITOR) on Windows, the platform's equivalent elsewhere.
 * The message parameters have the width of Windows' WPARAM, LPARAM and
 * LRESULT, so the header needs no system headers.
 */

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#if defined(_WIN32)
#  if defined(TIDEGLASS_ENGINE_IMPLEMENTATION)
#    define TIDEGLASS_ENGINE_API __declspec(dllexport)
#  else
#    define TIDEGLASS_ENGINE_API __declspec(dllimport)
#  endif
#else
#  define TIDEGLASS_ENGINE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TideglassEngine* TideglassEngineRef;
typedef struct TideglassViewController* TideglassViewControllerRef;
typedef struct TideglassView* TideglassViewRef;
typedef struct TideglassPluginRegistrar* TideglassPluginRegistrarRef;

/* Runs once on the main thread after a frame has been presented. */
typedef void (*TideglassNextFrameCallback)(void* context);

/* Runs once on the main thread, from the engine's event loop, when the
 * application lets the window close after asking the user. */
typedef void (*TideglassCloseApprovedCallback)(void* context);

/* Everything an engine needs to start. The strings are only read during
 * tideglassEngineCreate; the engine keeps its own copies. */
typedef struct {
    /* Directory of the asset bundle. Relative paths are taken from the
     * directory of the running executable, not the working directory. */
    const wchar_t* assetsPath;
    /* The engine's ICU data file. */
    const wchar_t* icuDataPath;
    /* The compiled application module that the engine loads and starts. */
    const wchar_t* appModulePath;
    /* UTF-8 name of the module's entry point; null or empty for the default. */
    const char* entrypointName;
    /* The arguments handed to the module's entry, UTF-8, in order. The array
     * is null when the count is 0. */
    int entrypointArgumentCount;
    const char* const* entrypointArguments;
    /* 0: the engine's default GPU choice. */
    int32_t gpuPreference;
    /* 0: the engine's default UI thread arrangement. */
    int32_t uiThreadPolicy;
} TideglassEngineProperties;

/* Creates an engine that is not yet running. Returns null when no engine can
 * be made; tideglassViewControllerCreate then fails for that null engine. */
TIDEGLASS_ENGINE_API TideglassEngineRef tideglassEngineCreate(const TideglassEngineProperties* properties);

/* Creates a view of width x height pixels over the engine, taking the engine
 * over in every case: on failure the engine is destroyed and null returned.
 * Starts the engine if it is not running, which loads the application module
 * and runs its preload, if it has one, before the view is made; its entry
 * runs later from the event loop, so native plug-ins registered right after
 * this call are in place before the module's user interface is made. */
TIDEGLASS_ENGINE_API TideglassViewControllerRef tideglassViewControllerCreate(int width, int height,
                                                                              TideglassEngineRef engine);

/* Destroys the view controller, its view and its engine. */
TIDEGLASS_ENGINE_API void tideglassViewControllerDestroy(TideglassViewControllerRef controller);

/* The view owned by the view controller. */
TIDEGLASS_ENGINE_API TideglassViewRef tideglassViewControllerGetView(TideglassViewControllerRef controller);

/* The native child window of the view; the host re-parents it into its own
 * top-level window. */
TIDEGLASS_ENGINE_API void* tideglassViewGetNativeWindow(TideglassViewRef view);

/* Offers a message of the host's top-level window to the engine before the
 * host handles it. Returns non-zero when the engine handled it, with the
 * message's result in *result; the host then skips its own handling. The
 * engine leaves WM_DESTROY unhandled. */
TIDEGLASS_ENGINE_API int tideglassViewControllerHandleTopLevelWindowMessage(TideglassViewControllerRef controller,
                                                                            void* window, uint32_t message,
                                                                            uintptr_t wparam, intptr_t lparam,
                                                                            intptr_t* result);

/* The user asks to close the host's top-level window (its close button,
 * Alt+F4, WM_CLOSE). Returns non-zero when the window may close now: the
 * application has nothing to ask, or there is no application to ask.
 * Returns 0 when the application asks the user first: the host keeps the
 * window open, and the engine runs callback(context) once the user agrees;
 * the host then closes the window without asking again. If the user keeps
 * the window, the callback never runs. A request made while the user is
 * being asked replaces the pending callback and asks nothing more. */
TIDEGLASS_ENGINE_API int tideglassViewControllerRequestClose(TideglassViewControllerRef controller,
                                                             TideglassCloseApprovedCallback callback, void* context);

/* Makes the engine produce a new frame even when nothing has changed. */
TIDEGLASS_ENGINE_API void tideglassViewControllerForceRedraw(TideglassViewControllerRef controller);

/* Runs callback(context) once, on the main thread, after the next frame has
 * been presented; then drops it. A later call replaces a pending callback. */
TIDEGLASS_ENGINE_API void tideglassEngineSetNextFrameCallback(TideglassEngineRef engine,
                                                              TideglassNextFrameCallback callback, void* context);

/* Reads the installed fonts again (after the system reports a font change). */
TIDEGLASS_ENGINE_API void tideglassEngineReloadSystemFonts(TideglassEngineRef engine);

/* The registrar through which the native plug-in named pluginName (UTF-8)
 * attaches to the engine. Owned by the engine. */
TIDEGLASS_ENGINE_API TideglassPluginRegistrarRef tideglassEngineGetPluginRegistrar(TideglassEngineRef engine,
                                                                                   const char* pluginName);

/* The DPI of a monitor, 96 meaning 100 %. Needs no engine. */
TIDEGLASS_ENGINE_API unsigned tideglassMonitorDpi(void* monitor);

/* Makes the engine's own diagnostic output follow the process's standard
 * streams after the host reopened them. Needs no engine. */
TIDEGLASS_ENGINE_API void tideglassResyncOutputStreams(void);

#ifdef __cplusplus
}
#endif

#endif
