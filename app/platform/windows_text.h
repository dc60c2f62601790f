#pragma once
// Text between Windows' UTF-16 and its byte code pages (UTF-8, the ANSI code
// page): the one converter of the Windows code, from the host to the tests.

#include <string>
#include <string_view>

#include <windows.h>

namespace tideglass {

// What becomes of UTF-16 that is not well formed (an unpaired surrogate):
// the code page's replacement character, or no text at all.
enum class IllFormedText { Replace, Refuse };

inline std::wstring wideFromCodePage(UINT codePage, std::string_view bytes)
{
    if (bytes.empty())
        return {};
    const int size = MultiByteToWideChar(codePage, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    std::wstring text(size_t(size), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), int(bytes.size()), text.data(), size);
    return text;
}

// Refuse is honoured for UTF-8 only: Windows checks no other code page.
inline std::string codePageFromWide(UINT codePage, std::wstring_view text,
                                    IllFormedText illFormed = IllFormedText::Replace)
{
    if (text.empty())
        return {};
    const DWORD flags = codePage == CP_UTF8 && illFormed == IllFormedText::Refuse ? WC_ERR_INVALID_CHARS : 0;
    const int size = WideCharToMultiByte(codePage, flags, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    if (size == 0)
        return {};
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(codePage, flags, text.data(), int(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

inline std::wstring wideFromUtf8(std::string_view text)
{
    return wideFromCodePage(CP_UTF8, text);
}

inline std::string utf8FromWide(std::wstring_view text, IllFormedText illFormed = IllFormedText::Replace)
{
    return codePageFromWide(CP_UTF8, text, illFormed);
}

} // namespace tideglass
