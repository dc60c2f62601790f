#pragma once
// The process's environment, as Windows keeps it: UTF-16.

#include <optional>
#include <string>

namespace tideglass::testing {

// The variable's value, or nothing when it is not set.
std::optional<std::wstring> environmentVariable(const wchar_t* name);

} // namespace tideglass::testing
