#ifndef TIDEGLASS_ENGINE_APP_MODULE_H
#define TIDEGLASS_ENGINE_APP_MODULE_H

/*
 * The contract between the engine and the application module it loads: the
 * module is a shared library exporting one entry point with C linkage, under
 * the project's entry-point name or, when that is empty, this default name.
 * The engine calls it once, from its event loop, after the host has
 * registered the native plug-ins. The module may also export a preload
 * function, which the engine calls once, right after loading the module and
 * before it makes the view, so that the module's user interface loads while
 * the view's window and graphics are being set up; a stop function, which
 * the engine calls when the view is about to go, while the module's objects
 * still exist; and a close function, which the engine asks whether the
 * user's request to close the window may be granted; without it, every
 * request is.
 */

#define TIDEGLASS_APP_DEFAULT_ENTRY "tideglassAppMain"
#define TIDEGLASS_APP_PRELOAD "tideglassAppPreload"
#define TIDEGLASS_APP_STOP "tideglassAppStop"
#define TIDEGLASS_APP_REQUEST_CLOSE "tideglassAppRequestClose"

#ifdef __cplusplus
extern "C" {
#endif

/* view: the engine's view to fill (a QQuickView in the Qt engine).
 * arguments: the project's entry-point arguments, UTF-8, null when count is 0.
 * Returns 0 when the module started its user interface. */
typedef int (*TideglassAppEntry)(void* view, int argumentCount, const char* const* arguments);

/* qmlEngine: the engine that the view will use (a QQmlEngine in the Qt
 * engine); there is no view yet, and the native plug-ins may not be
 * registered yet. The module may start loading its QML there, in the
 * background (its QML modules, the plug-ins' among them, register when their
 * libraries load); it makes no object before its entry runs. */
typedef void (*TideglassAppPreload)(void* qmlEngine);

/* view: the view the entry filled. Ends the module's background work. */
typedef void (*TideglassAppStop)(void* view);

/* Lets the window close; context: the one handed with it. */
typedef void (*TideglassAppCloseApproval)(void* context);

/* view: the view the entry filled. The user asks to close the window.
 * Returns non-zero when it may close now. Returns 0 when the module asks the
 * user first: it then calls approve(context) once, from its event loop, if
 * the user agrees, and never if they keep the window. A request made while
 * the user is being asked returns 0 and asks nothing more; the approval of
 * the latest request is the one called. */
typedef int (*TideglassAppRequestClose)(void* view, TideglassAppCloseApproval approve, void* context);

#ifdef __cplusplus
}
#endif

#endif
