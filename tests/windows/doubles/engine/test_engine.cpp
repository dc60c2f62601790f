// A stand-in for the UI engine, implementing the embedding interface with
// plain Win32 and recording every call in the test log.

#include "engine_objects.h"
#include "host_call_recorder.h"
#include "json_log_line.h"
#include "test_engine_protocol.h"

#include <shellscalingapi.h>

using tideglass::testing::JsonLogLine;

namespace {

// True only for exactly "1": "10" has length 2 and an unset variable has length 0, so both give
// false.
bool environmentFlag(const wchar_t* name)
{
    wchar_t value[8];
    const DWORD length = GetEnvironmentVariableW(name, value, 8);
    return length == 1 && value[0] == L'1';
}

// Reads the variable on each call, so a test can change it while a window is alive. Base 0 accepts
// decimal and hexadecimal: "16" and "0x10" both give WM_CLOSE. Unset, or longer than 15
// characters, gives 0, which stands for no message.
UINT messageTheEngineHandles()
{
    wchar_t value[16];
    const DWORD length = GetEnvironmentVariableW(tideglass::testing::kHandleMessageVariable, value, 16);
    return length > 0 && length < 16 ? static_cast<UINT>(wcstoul(value, nullptr, 0)) : 0;
}

// Relative paths are taken from the executable's directory, as a real engine does.
std::wstring besideExecutable(const std::wstring& path)
{
    // A drive letter or a leading backslash marks a path that is used as it is.
    if (path.size() > 1 && (path[1] == L':' || path[0] == L'\\'))
        return path;
    wchar_t executable[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, executable, MAX_PATH);
    std::wstring directory(executable, length);
    // Keeps the text up to and including the last backslash: "C:\app\host.exe" and "app.dll" give
    // "C:\app\app.dll".
    return directory.substr(0, directory.find_last_of(L'\\') + 1) + path;
}

void loadAppModule(TideglassEngine& engine)
{
    const std::wstring path = besideExecutable(engine.appModulePath);
    engine.appModule = LoadLibraryW(path.c_str());
    JsonLogLine("appModuleLoaded").text("path", path.c_str()).flag("loaded", engine.appModule != nullptr).write();
}

RECT windowRect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

RECT clientRect(HWND window)
{
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

// Logs only the messages listed here, so the log does not fill with unrelated ones. WM_SHOWWINDOW
// is logged only when the window is being shown, with its geometry at that moment.
void logTopLevelMessage(TideglassViewController& controller, HWND window, UINT message, WPARAM wparam, bool handled)
{
    switch (message) {
    case WM_SHOWWINDOW:
        if (wparam) {
            JsonLogLine("windowShown")
                .rect("window", windowRect(window))
                .rect("client", clientRect(window))
                .rect("view", tideglass::testing::viewRectInParent(controller.view.window))
                .write();
        }
        break;
    case WM_CLOSE:
    case WM_DESTROY:
    case WM_FONTCHANGE:
    case WM_DPICHANGED:
    case WM_DWMCOLORIZATIONCOLORCHANGED:
    case WM_ACTIVATE:
    case WM_SIZE:
        JsonLogLine("topLevelMessage").number("message", message).flag("handled", handled).write();
        break;
    default:
        break;
    }
}

} // namespace

extern "C" {

// The caller owns the returned engine until it passes it to tideglassViewControllerCreate.
TideglassEngineRef tideglassEngineCreate(const TideglassEngineProperties* properties)
{
    auto engine = std::make_unique<TideglassEngine>();
    engine->assetsPath = properties->assetsPath;
    engine->icuDataPath = properties->icuDataPath;
    engine->appModulePath = properties->appModulePath;
    // A null name becomes empty, which runEntrypoint later replaces with the default entry.
    engine->entrypointName = properties->entrypointName ? properties->entrypointName : "";
    for (int i = 0; i < properties->entrypointArgumentCount; ++i)
        engine->entrypointArguments.emplace_back(properties->entrypointArguments[i]);
    JsonLogLine("engineCreate")
        .text("assetsPath", properties->assetsPath)
        .text("icuDataPath", properties->icuDataPath)
        .text("appModulePath", properties->appModulePath)
        .text("entrypointName", properties->entrypointName)
        .number("argumentCount", properties->entrypointArgumentCount)
        .strings("arguments", properties->entrypointArguments, properties->entrypointArgumentCount)
        .number("gpuPreference", properties->gpuPreference)
        .number("uiThreadPolicy", properties->uiThreadPolicy)
        .handle("engine", engine.get())
        .write();
    return engine.release();
}

// Takes ownership of the engine whether or not it succeeds: on failure the engine is deleted here,
// so the caller must not use it again.
TideglassViewControllerRef tideglassViewControllerCreate(int width, int height, TideglassEngineRef engine)
{
    std::unique_ptr<TideglassEngine> owned(engine);
    const HWND topLevel = tideglass::testing::hostTopLevelWindow();
    // The entry is built up across both outcomes and written once, before any window exists, so it
    // precedes the entries that creating the view causes.
    JsonLogLine line("viewControllerCreate");
    line.number("width", width).number("height", height).handle("engine", engine);
    if (topLevel != nullptr) {
        line.rect("window", windowRect(topLevel))
            .rect("client", clientRect(topLevel))
            .number("classStyle", static_cast<long long>(GetClassLongPtrW(topLevel, GCL_STYLE)))
            .flag("classIcon", GetClassLongPtrW(topLevel, GCLP_HICON) != 0)
            .flag("classArrowCursor", GetClassLongPtrW(topLevel, GCLP_HCURSOR) ==
                                          reinterpret_cast<ULONG_PTR>(LoadCursorW(nullptr, IDC_ARROW)));
    }
    if (engine == nullptr || environmentFlag(tideglass::testing::kFailViewVariable)) {
        line.flag("failed", true).write();
        return nullptr;
    }
    line.flag("failed", false).write();

    auto controller = std::make_unique<TideglassViewController>();
    controller->engine = std::move(owned);
    // The view's pointer is a plain borrow; the controller owns both the view and the engine.
    controller->view.engine = controller->engine.get();
    // In this mode WM_SIZE requests no frames. One frame is presented below, before the caller has
    // the controller, and later ones need tideglassViewControllerForceRedraw.
    controller->view.framesOnlyWhenForced = environmentFlag(tideglass::testing::kEarlyFrameVariable);
    tideglass::testing::createViewWindow(controller->view, width, height);
    loadAppModule(*controller->engine);
    // Only posted, so the entry point runs when the host pumps messages, after this function has
    // returned. The module must be loaded by then.
    tideglass::testing::requestEntrypointRun(controller->view);
    if (controller->view.framesOnlyWhenForced)
        tideglass::testing::presentFrame(controller->view);
    return controller.release();
}

void tideglassViewControllerDestroy(TideglassViewControllerRef controller)
{
    JsonLogLine("viewControllerDestroy").write();
    // The window goes first, and its pending posted messages go with it, so no entry point can run
    // from a module that has been freed. The controller goes last because the window procedure
    // looks up the view inside it.
    DestroyWindow(controller->view.window);
    if (controller->engine->appModule != nullptr)
        FreeLibrary(controller->engine->appModule);
    delete controller;
}

TideglassViewRef tideglassViewControllerGetView(TideglassViewControllerRef controller)
{
    JsonLogLine("getView").write();
    return &controller->view;
}

void* tideglassViewGetNativeWindow(TideglassViewRef view)
{
    JsonLogLine("getNativeWindow").handle("window", view->window).write();
    return view->window;
}

// Returns nonzero when the engine has consumed the message, and writes *result only then. The host
// must use its own handling otherwise.
int tideglassViewControllerHandleTopLevelWindowMessage(TideglassViewControllerRef controller, void* window,
                                                       uint32_t message, uintptr_t wparam, intptr_t, intptr_t* result)
{
    if (message == tideglass::testing::kAgreeToCloseMessage) {
        JsonLogLine("closeAgreed").write();
        // Approval is posted, so the callback runs after this call has returned and not inside the
        // host's message handling.
        tideglass::testing::requestCloseApproval(controller->view);
        *result = 0;
        return 1;
    }
    // 0 means that no message is chosen, so without the first test WM_NULL would count as handled.
    const bool handled = message != 0 && message == messageTheEngineHandles();
    logTopLevelMessage(*controller, static_cast<HWND>(window), message, wparam, handled);
    if (handled)
        *result = tideglass::testing::kHandledMessageResult;
    return handled;
}

// Returns 1 when the window may close at once. Otherwise it returns 0 and keeps the callback until
// kAgreeToCloseMessage arrives; a second request before that replaces the first.
int tideglassViewControllerRequestClose(TideglassViewControllerRef controller, TideglassCloseApprovedCallback callback,
                                        void* context)
{
    const bool asks = environmentFlag(tideglass::testing::kAskBeforeCloseVariable);
    JsonLogLine("closeRequested").flag("asks", asks).write();
    if (!asks)
        return 1;
    controller->view.closeApproved = callback;
    controller->view.closeApprovedContext = context;
    return 0;
}

void tideglassViewControllerForceRedraw(TideglassViewControllerRef controller)
{
    JsonLogLine("forceRedraw").write();
    tideglass::testing::requestFrame(controller->view);
}

// Holds one callback, which the next presented frame consumes; setting another before that frame
// replaces it.
void tideglassEngineSetNextFrameCallback(TideglassEngineRef engine, TideglassNextFrameCallback callback, void* context)
{
    JsonLogLine("setNextFrameCallback").write();
    engine->nextFrameCallback = callback;
    engine->nextFrameContext = context;
}

void tideglassEngineReloadSystemFonts(TideglassEngineRef)
{
    JsonLogLine("reloadSystemFonts").write();
}

TideglassPluginRegistrarRef tideglassEngineGetPluginRegistrar(TideglassEngineRef engine, const char* pluginName)
{
    // Asking twice for one name gives the same registrar. The engine owns it through a unique_ptr,
    // so its address stays fixed as others are added and is valid until the engine is deleted.
    auto& registrar = engine->registrars[pluginName];
    if (!registrar)
        registrar = std::make_unique<TideglassPluginRegistrar>(TideglassPluginRegistrar{pluginName});
    JsonLogLine("getPluginRegistrar").text("name", pluginName).handle("registrar", registrar.get()).write();
    return registrar.get();
}

unsigned tideglassMonitorDpi(void* monitor)
{
    // 96 is the DPI of 100% scaling and the starting value should the query fail. The effective
    // DPI is the same on both axes, so returning X is enough.
    UINT dpiX = 96;
    UINT dpiY = 96;
    GetDpiForMonitor(static_cast<HMONITOR>(monitor), MDT_EFFECTIVE_DPI, &dpiX, &dpiY);
    JsonLogLine("monitorDpi").number("dpi", dpiX).write();
    return dpiX;
}

void tideglassResyncOutputStreams(void)
{
    JsonLogLine("resyncOutputStreams").write();
}

} // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    // Runs once per load, not for each new thread. The loader has already bound the executable's
    // imports by now, so it will not overwrite the redirected slots.
    if (reason == DLL_PROCESS_ATTACH)
        tideglass::testing::recordHostCalls();
    return TRUE;
}
