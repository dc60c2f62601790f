#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tideglass {

// What the engine starts from: where its files are and what the
// application module's entry receives.
struct EngineProject {
    // The three paths are dataDirectory followed by their fixed suffixes.
    explicit EngineProject(const std::wstring& dataDirectory);

    std::wstring assetsPath;
    std::wstring icuDataPath;
    std::wstring appModulePath;
    std::string entrypointName;
    std::vector<std::string> entrypointArguments;
    std::int32_t gpuPreference = 0;
    std::int32_t uiThreadPolicy = 0;
};

} // namespace tideglass
