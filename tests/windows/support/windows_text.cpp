/*
 * Each conversion calls the system twice: once to learn the output length, once to fill a string
 * of that size. The environment lookup does the same.
 */
#include "windows_text.h"

namespace tideglass::testing {

std::string inCodePage(UINT codePage, std::wstring_view text)
{
    // A zero length makes the API call fail, so empty text returns early.
    if (text.empty())
        return {};
    const int length = int(text.size());
    const int size = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::wstring fromCodePage(UINT codePage, std::string_view text)
{
    if (text.empty())
        return {};
    const int length = int(text.size());
    const int size = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    std::wstring chars(size_t(size), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), length, chars.data(), size);
    return chars;
}

std::optional<std::wstring> environmentVariable(const wchar_t* name)
{
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return std::nullopt;
    std::wstring value(size, L'\0');
    // The first size counts the terminating null, the second does not: "abc" gives 4, then 3.
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

} // namespace tideglass::testing
