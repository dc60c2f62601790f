// Stands in for the application module (data\app.so): records the arguments
// that the engine hands to its entry.

#include "json_log_line.h"

extern "C" __declspec(dllexport) void tideglassTestAppMain(int argumentCount, const char* const* arguments)
{
    tideglass::testing::JsonLogLine("appEntry")
        .number("argumentCount", argumentCount)
        .strings("arguments", arguments, argumentCount)
        .write();
}
