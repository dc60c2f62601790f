#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "window_placement.h"

#include <windows.h>

namespace tideglass {

// Origin and size of a window in 96-DPI units.
struct LogicalPoint {
    int x;
    int y;
};

struct LogicalSize {
    int width;
    int height;
};

// Destroys the native window it is handed.
struct WindowDestroyer {
    void operator()(HWND window) const noexcept { DestroyWindow(window); }
};
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

// Owns at most one native top-level window: creates it hidden and scaled to
// the DPI of its monitor, keeps one child window filling its client area and
// holding the focus, follows the app theme and DPI changes. Derived classes
// extend it through windowCreated, windowDestroying and handleMessage, and
// call destroy() in their own destructor, so that their windowDestroying runs
// while their members still exist.
class Win32Window {
public:
    // Registered by the first create, unregistered with the last object.
    static constexpr const wchar_t* windowClassName = L"TideglassTopLevelWindow";

    Win32Window();
    virtual ~Win32Window();

    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the native window hidden, replacing one the object already has.
    // True when it exists and windowCreated accepted it.
    bool create(const std::wstring& title, LogicalPoint origin, LogicalSize size);

    // Shows the window in its normal state, or maximised when it was put back
    // maximised; returns whether it was visible before.
    bool show();

    // From the next create on, the window comes back where the store says
    // it was last closed, and the store keeps its place at every WM_CLOSE.
    void rememberPlacement(WindowPlacementStore store) { placementStore_ = std::move(store); }

    // Destroys the native window, if any, and unregisters the window class
    // when no object is left.
    void destroy();

    // Makes content a child filling the client area, with the keyboard focus.
    void setChildContent(HWND content);

    // Posts the quit message when the native window is destroyed.
    void setQuitOnClose(bool quitOnClose) { quitOnClose_ = quitOnClose; }

    // Keeps the client area at least this large (96-DPI units, scaled to the
    // window's DPI) whenever the window is resized.
    void setMinimumClientSize(LogicalSize minimum) { minimumClientSize_ = minimum; }

    RECT clientArea() const;
    HWND windowHandle() const { return window_.get(); }

protected:
    virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

    // Runs once the native window exists; false makes create fail.
    virtual bool windowCreated();

    // Runs once for each native window, at its WM_DESTROY, whoever destroys
    // it; the window and its children still exist.
    virtual void windowDestroying();

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    static void registerWindowClass();

    void restorePlacement(HWND window);

    bool quitOnClose_ = false;
    std::optional<LogicalSize> minimumClientSize_;
    std::optional<WindowPlacementStore> placementStore_;
    bool showMaximized_ = false;
    // Taken at WM_NCCREATE, let go at WM_NCDESTROY; the deleter destroys a
    // window still held when the object goes.
    UniqueWindow window_;
    HWND childContent_ = nullptr;

    // Counts objects, not native windows; main thread only.
    static inline int liveWindowCount_ = 0;
    static inline bool windowClassRegistered_ = false;
};

} // namespace tideglass
