/*
 * Wraps the engine's C interface in one owning object. The constructor copies the project's
 * settings into a properties struct, creates the engine and hands it to a view controller, whose
 * handle is the only one the destructor releases. The later calls go through that handle and have
 * a fallback for when it is null.
 */
#include "engine_view_controller.h"

#include <vector>

namespace tideglass {

EngineViewController::EngineViewController(int width, int height, const EngineProject& project)
{
    // These pointers borrow from the project's strings, so neither the project nor this vector may
    // change before the engine is created.
    std::vector<const char*> arguments;
    for (const std::string& argument : project.entrypointArguments)
        arguments.push_back(argument.c_str());

    TideglassEngineProperties properties{};
    properties.assetsPath = project.assetsPath.c_str();
    properties.icuDataPath = project.icuDataPath.c_str();
    properties.appModulePath = project.appModulePath.c_str();
    properties.entrypointName = project.entrypointName.c_str();
    properties.entrypointArgumentCount = static_cast<int>(arguments.size());
    properties.entrypointArguments = arguments.empty() ? nullptr : arguments.data();
    properties.gpuPreference = project.gpuPreference;
    properties.uiThreadPolicy = project.uiThreadPolicy;

    TideglassEngineRef engine = tideglassEngineCreate(&properties);
    controller_ = tideglassViewControllerCreate(width, height, engine);
    // Returning here leaves engine_ and view_ null, which is how a caller detects the failure.
    if (controller_ == nullptr)
        return; // the engine went with the failed creation
    engine_ = engine;
    view_ = tideglassViewControllerGetView(controller_);
}

EngineViewController::~EngineViewController()
{
    if (controller_ != nullptr)
        tideglassViewControllerDestroy(controller_);
}

bool EngineViewController::handleTopLevelWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                                       LRESULT& result)
{
    if (controller_ == nullptr)
        return false;
    // The caller's result is written only when the engine handled the message.
    intptr_t engineResult = 0;
    if (!tideglassViewControllerHandleTopLevelWindowMessage(controller_, window, message, wparam, lparam,
                                                            &engineResult))
        return false;
    result = engineResult;
    return true;
}

void EngineViewController::forceRedraw()
{
    if (controller_ != nullptr)
        tideglassViewControllerForceRedraw(controller_);
}

bool EngineViewController::requestClose(TideglassCloseApprovedCallback closeApproved, void* context)
{
    // With no controller there is nobody to ask, so the answer is yes and closeApproved is not
    // called.
    return controller_ == nullptr || tideglassViewControllerRequestClose(controller_, closeApproved, context) != 0;
}

} // namespace tideglass
