#pragma once
// Text between Windows' UTF-16 and its byte code pages (CP_UTF8, CP_ACP), and
// the process's environment. Lenient on purpose: what a code page cannot hold
// comes out as its replacement character, so a test shows what it was given.

#include <optional>
#include <string>
#include <string_view>

#include <windows.h>

namespace tideglass::testing {

std::string inCodePage(UINT codePage, std::wstring_view text);
std::wstring fromCodePage(UINT codePage, std::string_view text);

inline std::string utf8(std::wstring_view text)
{
    return inCodePage(CP_UTF8, text);
}

// The variable's value, or nothing when it is not set.
std::optional<std::wstring> environmentVariable(const wchar_t* name);

} // namespace tideglass::testing
