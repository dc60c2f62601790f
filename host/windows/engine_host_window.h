#pragma once

#include "engine_project.h"
#include "engine_view_controller.h"
#include "win32_window.h"

#include <memory>

namespace tideglass {

// The top-level window that hosts the engine's view: creates the engine and
// its view with the native window, shows the window at the engine's first
// frame, and offers the engine every message of the window first. A close
// goes ahead only once the engine agrees; it may ask the user first.
class EngineHostWindow : public Win32Window {
public:
    explicit EngineHostWindow(const EngineProject& project);
    ~EngineHostWindow() override;

protected:
    LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;
    bool windowCreated() override;
    void windowDestroying() override;

private:
    static void registerNativePlugins(TideglassEngineRef engine);
    static void closeApproved(void* window);
    bool closeMayProceed();

    EngineProject project_;
    std::unique_ptr<EngineViewController> viewController_;
    bool closeApproved_ = false;
};

} // namespace tideglass
