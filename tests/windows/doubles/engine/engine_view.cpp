/*
 * Runs the engine's view as a Win32 window that posts its work to itself as messages. A request
 * function posts one private message, and viewProcedure later answers it by presenting a frame,
 * running the app's entry point or approving a close, so that work starts only once the thread
 * pumps messages. The window reaches its TideglassView through GWLP_USERDATA, so that object must
 * outlive the window. Frame and close callbacks are taken out before they are called, which makes
 * each registration good for one call.
 */
#include "engine_objects.h"

#include "json_log_line.h"
#include "test_engine_protocol.h"
#include <engine/app_module.h>

extern "C" IMAGE_DOS_HEADER __ImageBase; // this DLL's own module handle

namespace tideglass::testing {
namespace {

constexpr const wchar_t* kViewClassName = L"TideglassTestEngineView";
constexpr UINT kPresentFrameMessage = WM_APP + 1;
constexpr UINT kRunEntrypointMessage = WM_APP + 2;
constexpr UINT kApproveCloseMessage = WM_APP + 3;

// The address of __ImageBase is this DLL's module handle; GetModuleHandleW(nullptr) would give the
// executable's instead.
HINSTANCE thisModule()
{
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

TideglassView* viewOf(HWND window)
{
    return reinterpret_cast<TideglassView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void logResize(HWND window)
{
    RECT parentClient{};
    GetClientRect(GetParent(window), &parentClient);
    JsonLogLine("viewResized").rect("view", viewRectInParent(window)).rect("parentClient", parentClient).write();
}

// An empty entrypointName selects TIDEGLASS_APP_DEFAULT_ENTRY. A name that the module does not
// export is logged, and nothing runs.
void runEntrypoint(TideglassView& view)
{
    const TideglassEngine& engine = *view.engine;
    const std::string name = engine.entrypointName.empty() ? TIDEGLASS_APP_DEFAULT_ENTRY : engine.entrypointName;
    const auto entry =
        reinterpret_cast<TideglassAppEntry>(reinterpret_cast<void*>(GetProcAddress(engine.appModule, name.c_str())));
    if (entry == nullptr) {
        JsonLogLine("entrypointMissing").text("name", name).write();
        return;
    }
    // The array exists only for this call and borrows the engine's strings, so the entry must copy
    // what it keeps. Without arguments it gets a count of 0 and a null pointer.
    std::vector<const char*> arguments;
    for (const std::string& argument : engine.entrypointArguments)
        arguments.push_back(argument.c_str());
    const int result =
        entry(view.window, static_cast<int>(arguments.size()), arguments.empty() ? nullptr : arguments.data());
    JsonLogLine("entrypointReturned").number("result", result).write();
}

void approveClose(TideglassView& view)
{
    const TideglassCloseApprovedCallback callback = view.closeApproved;
    // Cleared before the call, so a repeated approval logs pending as false and calls nothing.
    // Nothing reads the view after the callback, which may therefore destroy it.
    view.closeApproved = nullptr;
    JsonLogLine("closeApprovedCallback").flag("pending", callback != nullptr).write();
    if (callback != nullptr)
        callback(view.closeApprovedContext);
}

void paint(HWND window)
{
    PAINTSTRUCT paint;
    // BeginPaint also validates the update region; without it Windows would keep sending WM_PAINT.
    const HDC dc = BeginPaint(window, &paint);
    const HBRUSH brush = CreateSolidBrush(RGB(18, 60, 110));
    FillRect(dc, &paint.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
}

LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    TideglassView* view = viewOf(window);
    switch (message) {
    case kPresentFrameMessage:
        if (view)
            presentFrame(*view);
        return 0;
    case kRunEntrypointMessage:
        if (view)
            runEntrypoint(*view);
        return 0;
    case kApproveCloseMessage:
        if (view)
            approveClose(*view);
        return 0;
    case WM_SIZE:
        // The WM_SIZE sent during CreateWindowExW arrives before the user data is set and is
        // ignored here, so creation alone requests no frame.
        if (view) {
            logResize(window);
            if (!view->framesOnlyWhenForced)
                requestFrame(*view);
        }
        return 0;
    case WM_SETFOCUS:
        JsonLogLine("viewFocused").write();
        return 0;
    case WM_PAINT:
        paint(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

void registerViewClass()
{
    WNDCLASSW viewClass{};
    // A class can be registered once per module, so later views in the same process reuse the
    // first registration.
    if (GetClassInfoW(thisModule(), kViewClassName, &viewClass))
        return;
    viewClass.lpfnWndProc = viewProcedure;
    viewClass.hInstance = thisModule();
    viewClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    viewClass.lpszClassName = kViewClassName;
    RegisterClassW(&viewClass);
}

} // namespace

RECT viewRectInParent(HWND view)
{
    RECT rect{};
    GetWindowRect(view, &rect);
    // MapWindowPoints treats the RECT as two points. With the parent's client origin at screen
    // (100, 130), a view at (100, 130, 740, 610) becomes (0, 0, 640, 480).
    MapWindowPoints(HWND_DESKTOP, GetParent(view), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

HWND createViewWindow(TideglassView& view, int width, int height)
{
    registerViewClass();
    // WS_CHILD requires a parent, and no host window is passed in, so the view starts under the
    // message-only parent.
    view.window = CreateWindowExW(0, kViewClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, HWND_MESSAGE,
                                  nullptr, thisModule(), nullptr);
    SetWindowLongPtrW(view.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&view));
    return view.window;
}

void requestFrame(TideglassView& view)
{
    PostMessageW(view.window, kPresentFrameMessage, 0, 0);
}

void presentFrame(TideglassView& view)
{
    ++view.framesPresented;
    // Visibility is logged before the callback runs, so the entry shows whether the window was
    // already visible when its frame came.
    const HWND root = GetAncestor(view.window, GA_ROOT);
    JsonLogLine("framePresented")
        .number("frame", view.framesPresented)
        .flag("windowVisible", root != nullptr && IsWindowVisible(root))
        .write();
    TideglassEngine& engine = *view.engine;
    if (engine.nextFrameCallback == nullptr)
        return;
    const TideglassNextFrameCallback callback = engine.nextFrameCallback;
    // Cleared before the call so that the callback can register itself again for the next frame;
    // clearing afterwards would erase that registration.
    engine.nextFrameCallback = nullptr;
    JsonLogLine("nextFrameCallback").number("frame", view.framesPresented).write();
    callback(engine.nextFrameContext);
}

void requestEntrypointRun(TideglassView& view)
{
    PostMessageW(view.window, kRunEntrypointMessage, 0, 0);
}

void requestCloseApproval(TideglassView& view)
{
    PostMessageW(view.window, kApproveCloseMessage, 0, 0);
}

} // namespace tideglass::testing
