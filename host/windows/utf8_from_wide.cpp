/*
 * Converts in two passes, the first measuring and the second filling a string of exactly that
 * size.
 */
#include "utf8_from_wide.h"

#include <cwchar>

#include <windows.h>

namespace tideglass {

std::string utf8FromWide(const wchar_t* text)
{
    if (text == nullptr)
        return {};
    // Length -1 makes the count include the terminator: "abc" measures 4, leaving 3. Ill-formed
    // text measures 0.
    const int lengthWithTerminator =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    const int length = lengthWithTerminator - 1;
    if (lengthWithTerminator == 0 || length == 0)
        return {};
    std::string result(static_cast<size_t>(length), '\0');
    const int converted = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(std::wcslen(text)),
                                              result.data(), length, nullptr, nullptr);
    if (converted == 0)
        return {};
    return result;
}

} // namespace tideglass
