#pragma once
// The test engine's objects behind the embedding interface's opaque handles.

#include <engine/embedder.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

struct TideglassPluginRegistrar {
    std::string pluginName;
};

struct TideglassEngine {
    std::wstring assetsPath;
    std::wstring icuDataPath;
    std::wstring appModulePath;
    std::string entrypointName;
    std::vector<std::string> entrypointArguments;

    HMODULE appModule = nullptr;
    TideglassNextFrameCallback nextFrameCallback = nullptr;
    void* nextFrameContext = nullptr;
    std::map<std::string, std::unique_ptr<TideglassPluginRegistrar>> registrars;
};

// The view is a plain child window; a "frame" is presented on a posted
// message, so frames come also while the top-level window is hidden.
struct TideglassView {
    HWND window = nullptr;
    TideglassEngine* engine = nullptr;
    int framesPresented = 0;
    bool framesOnlyWhenForced = false;
    // The host's callback for the close being asked about.
    TideglassCloseApprovedCallback closeApproved = nullptr;
    void* closeApprovedContext = nullptr;
};

struct TideglassViewController {
    std::unique_ptr<TideglassEngine> engine;
    TideglassView view;
};

namespace tideglass::testing {

// The view's child window, created under the message-only parent until the
// host re-parents it.
HWND createViewWindow(TideglassView& view, int width, int height);

// The view's rectangle in its parent's client coordinates.
RECT viewRectInParent(HWND view);

// Asks for a frame from the event loop.
void requestFrame(TideglassView& view);

// Presents a frame now, then runs and drops the next-frame callback.
void presentFrame(TideglassView& view);

// Runs the application module's entry from the event loop.
void requestEntrypointRun(TideglassView& view);

// Runs the host's callback for the close being asked about from the event
// loop, as the application's answer does.
void requestCloseApproval(TideglassView& view);

} // namespace tideglass::testing
