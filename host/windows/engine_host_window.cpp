#include "engine_host_window.h"

#include <engine/plugin_registration.h>

#include <iostream>

namespace tideglass {

EngineHostWindow::EngineHostWindow(const EngineProject& project) : project_(project) {}

EngineHostWindow::~EngineHostWindow()
{
    // Here, not in the base destructor: windowDestroying must run while the
    // view controller is still a member of a whole EngineHostWindow.
    destroy();
}

bool EngineHostWindow::windowCreated()
{
    Win32Window::windowCreated();
    closeApproved_ = false;

    const RECT area = clientArea();
    viewController_ = std::make_unique<EngineViewController>(area.right - area.left, area.bottom - area.top, project_);
    if (viewController_->engine() == nullptr || viewController_->view() == nullptr) {
        std::cerr << "Failed to create view controller." << std::endl;
        return false;
    }
    registerNativePlugins(viewController_->engine());
    setChildContent(static_cast<HWND>(tideglassViewGetNativeWindow(viewController_->view())));
    tideglassEngineSetNextFrameCallback(
        viewController_->engine(), [](void* window) { static_cast<EngineHostWindow*>(window)->show(); }, this);
    // The engine may have presented its first frame already; a forced one
    // makes sure the callback above runs.
    viewController_->forceRedraw();
    return true;
}

void EngineHostWindow::windowDestroying()
{
    // Moved out first: destroying the view's child window notifies this window,
    // and that message must not be offered to the controller being destroyed.
    auto released = std::move(viewController_);
    released.reset();
    Win32Window::windowDestroying();
}

LRESULT EngineHostWindow::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    if (viewController_) {
        LRESULT engineResult = 0;
        if (viewController_->handleTopLevelWindowMessage(window, message, wparam, lparam, engineResult))
            return engineResult;
        if (message == WM_FONTCHANGE && viewController_->engine() != nullptr)
            tideglassEngineReloadSystemFonts(viewController_->engine());
    }
    // Held before the base class saves the window's place and destroys it.
    if (message == WM_CLOSE && !closeMayProceed())
        return 0;
    return Win32Window::handleMessage(window, message, wparam, lparam);
}

// Without an engine to ask, the window closes.
bool EngineHostWindow::closeMayProceed()
{
    return closeApproved_ || !viewController_ || viewController_->requestClose(closeApproved, this);
}

// The user agreed: the close comes again, and this time goes ahead.
void EngineHostWindow::closeApproved(void* window)
{
    auto* self = static_cast<EngineHostWindow*>(window);
    self->closeApproved_ = true;
    PostMessageW(self->windowHandle(), WM_CLOSE, 0, 0);
}

void EngineHostWindow::registerNativePlugins(TideglassEngineRef engine)
{
    tideglassVideoLibsPluginRegister(tideglassEngineGetPluginRegistrar(engine, TIDEGLASS_VIDEO_LIBS_PLUGIN_NAME));
    tideglassVideoOutputPluginRegister(tideglassEngineGetPluginRegistrar(engine, TIDEGLASS_VIDEO_OUTPUT_PLUGIN_NAME));
    tideglassSystemVolumePluginRegister(tideglassEngineGetPluginRegistrar(engine, TIDEGLASS_SYSTEM_VOLUME_PLUGIN_NAME));
}

} // namespace tideglass
