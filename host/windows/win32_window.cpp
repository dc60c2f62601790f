#include "win32_window.h"

#include "resources/resource_ids.h"
#include "title_bar_theme.h"

#include <engine/embedder.h>

namespace tideglass {
namespace {

constexpr double kLogicalDpi = 96.0;

int scaled(int logical, double scale)
{
    return static_cast<int>(logical * scale);
}

// Rounded up, so that a minimum never falls below its logical size.
int scaledUp(int logical, UINT dpi)
{
    constexpr int logicalDpi = static_cast<int>(kLogicalDpi);
    return (logical * static_cast<int>(dpi) + logicalDpi - 1) / logicalDpi;
}

// Lets Windows scale the title bar and frame with the monitor's DPI. The
// function is missing before Windows 10 1607; the frame then stays unscaled.
void enableNonClientDpiScaling(HWND window)
{
    HMODULE user32 = LoadLibraryA("User32.dll");
    if (user32 == nullptr)
        return;
    using EnableNonClientDpiScalingFunction = BOOL(WINAPI*)(HWND);
    FARPROC function = GetProcAddress(user32, "EnableNonClientDpiScaling");
    if (function != nullptr)
        reinterpret_cast<EnableNonClientDpiScalingFunction>(reinterpret_cast<void*>(function))(window);
    FreeLibrary(user32);
}

// The outer size of a window whose client area is `client` at the window's
// current DPI: the frame and title bar of its style are added at that DPI.
SIZE minimumWindowSize(HWND window, LogicalSize client)
{
    const UINT dpi = GetDpiForWindow(window);
    RECT rect{0, 0, scaledUp(client.width, dpi), scaledUp(client.height, dpi)};
    AdjustWindowRectExForDpi(&rect, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)), dpi);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

void fillClientArea(HWND child, const RECT& area)
{
    MoveWindow(child, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

} // namespace

Win32Window::Win32Window()
{
    ++liveWindowCount_;
}

Win32Window::~Win32Window()
{
    --liveWindowCount_;
    destroy();
}

bool Win32Window::create(const std::wstring& title, LogicalPoint origin, LogicalSize size)
{
    destroy();
    if (!windowClassRegistered_)
        registerWindowClass();

    const HMONITOR monitor = MonitorFromPoint(POINT{origin.x, origin.y}, MONITOR_DEFAULTTONEAREST);
    const double scale = tideglassMonitorDpi(monitor) / kLogicalDpi;
    const HWND window = CreateWindowExW(0, windowClassName, title.c_str(), WS_OVERLAPPEDWINDOW, scaled(origin.x, scale),
                                        scaled(origin.y, scale), scaled(size.width, scale), scaled(size.height, scale),
                                        nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (window == nullptr)
        return false;
    restorePlacement(window);
    applyTitleBarTheme(window);
    return windowCreated();
}

bool Win32Window::show()
{
    return ShowWindow(windowHandle(), showMaximized_ ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
}

// Still hidden: the normal rectangle is set now, the maximised state when the
// window is first shown.
void Win32Window::restorePlacement(HWND window)
{
    showMaximized_ = false;
    const std::optional<WindowPlacement> saved = placementStore_ ? placementStore_->load() : std::nullopt;
    if (!saved)
        return;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    placement.showCmd = SW_HIDE;
    placement.rcNormalPosition = saved->normal;
    SetWindowPlacement(window, &placement);
    showMaximized_ = saved->maximized;
}

void Win32Window::destroy()
{
    // Not window_.reset(), which would clear the handle first: it stays set
    // until WM_NCDESTROY lets go of it, so the hooks see the window as it goes.
    if (window_)
        DestroyWindow(window_.get());
    if (liveWindowCount_ == 0) {
        UnregisterClassW(windowClassName, GetModuleHandleW(nullptr));
        windowClassRegistered_ = false;
    }
}

void Win32Window::setChildContent(HWND content)
{
    childContent_ = content;
    SetParent(content, windowHandle());
    fillClientArea(content, clientArea());
    SetFocus(childContent_);
}

RECT Win32Window::clientArea() const
{
    RECT area{};
    GetClientRect(windowHandle(), &area);
    return area;
}

LRESULT Win32Window::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    switch (message) {
    case WM_DPICHANGED: {
        const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_GETMINMAXINFO:
        if (minimumClientSize_) {
            auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
            const SIZE minimum = minimumWindowSize(window, *minimumClientSize_);
            limits->ptMinTrackSize = POINT{minimum.cx, minimum.cy};
        }
        return 0;
    case WM_SIZE:
        if (childContent_ != nullptr)
            fillClientArea(childContent_, clientArea());
        return 0;
    case WM_ACTIVATE:
        if (childContent_ != nullptr)
            SetFocus(childContent_);
        return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        applyTitleBarTheme(window);
        return 0;
    case WM_CLOSE:
        // Not saving the place is no reason to keep the window open.
        if (placementStore_)
            placementStore_->save(window);
        return DefWindowProcW(window, message, wparam, lparam);
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

bool Win32Window::windowCreated()
{
    return true;
}

void Win32Window::windowDestroying() {}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        auto* self = static_cast<Win32Window*>(creation->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->window_.reset(window);
        enableNonClientDpiScaling(window);
        return DefWindowProcW(window, message, wparam, lparam);
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcW(window, message, wparam, lparam);

    switch (message) {
    case WM_DESTROY: {
        // Offered like any message first; the teardown runs here rather than
        // in handleMessage, which an override may answer without reaching it.
        const LRESULT result = self->handleMessage(window, message, wparam, lparam);
        self->windowDestroying();
        if (self->quitOnClose_)
            PostQuitMessage(0);
        return result;
    }
    case WM_NCDESTROY:
        // The last message: the window is gone, so the object lets go of it
        // without destroying it again.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        if (self->window_.get() == window)
            (void)self->window_.release();
        self->childContent_ = nullptr;
        return DefWindowProcW(window, message, wparam, lparam);
    default:
        break;
    }
    return self->handleMessage(window, message, wparam, lparam);
}

void Win32Window::registerWindowClass()
{
    const HINSTANCE executable = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = executable;
    windowClass.hIcon = LoadIconW(executable, MAKEINTRESOURCEW(TIDEGLASS_APP_ICON));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = windowClassName;
    RegisterClassW(&windowClass);
    windowClassRegistered_ = true;
}

} // namespace tideglass
