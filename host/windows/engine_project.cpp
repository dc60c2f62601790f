/*
 * Builds the engine's file paths by appending to one directory: "data" gives "data\assets".
 */
#include "engine_project.h"

namespace tideglass {

EngineProject::EngineProject(const std::wstring& dataDirectory)
    : assetsPath(dataDirectory + L"\\assets"), icuDataPath(dataDirectory + L"\\icudtl.dat"),
      appModulePath(dataDirectory + L"\\app.so")
{
}

} // namespace tideglass
