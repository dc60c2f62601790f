/*
 * Reads a variable in two calls, the first for the size and the second for the text.
 */
#include "environment_variable.h"

#include <windows.h>

namespace tideglass::testing {

std::optional<std::wstring> environmentVariable(const wchar_t* name)
{
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return std::nullopt;
    std::wstring value(size, L'\0');
    // The first count includes the terminator and this one does not: 4, then 3, for "abc".
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

} // namespace tideglass::testing
