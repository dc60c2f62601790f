#pragma once

#include "engine_project.h"

#include <engine/embedder.h>

#include <windows.h>

namespace tideglass {

// Owns one view controller of the engine, and through it the view and the
// engine. Creation can fail; the object then holds neither engine nor view.
class EngineViewController {
public:
    // Creates the engine from the project, then the view controller over it,
    // which takes the engine over whatever the outcome.
    EngineViewController(int width, int height, const EngineProject& project);
    ~EngineViewController();

    EngineViewController(const EngineViewController&) = delete;
    EngineViewController& operator=(const EngineViewController&) = delete;

    TideglassEngineRef engine() const { return engine_; }
    TideglassViewRef view() const { return view_; }

    // The engine's answer for a top-level window message, when it handled it.
    bool handleTopLevelWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
    void forceRedraw();

    // Whether the window may close now; when not, the engine asks the user
    // and runs closeApproved(context) from its event loop if they agree.
    bool requestClose(TideglassCloseApprovedCallback closeApproved, void* context);

private:
    TideglassViewControllerRef controller_ = nullptr;
    TideglassEngineRef engine_ = nullptr;
    TideglassViewRef view_ = nullptr;
};

} // namespace tideglass
