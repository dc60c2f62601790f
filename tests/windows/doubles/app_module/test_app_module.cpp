// Stands in for the application module (data\app.so): records what the
// engine hands to its entry.

#include "json_log_line.h"

#include <engine/app_module.h>

#include <type_traits>

extern "C" __declspec(dllexport) int tideglassAppMain(void* view, int argumentCount, const char* const* arguments)
{
    tideglass::testing::JsonLogLine("appEntry")
        .handle("view", view)
        .number("argumentCount", argumentCount)
        .strings("arguments", arguments, argumentCount)
        .write();
    return 0;
}

static_assert(std::is_same_v<decltype(&tideglassAppMain), TideglassAppEntry>);
