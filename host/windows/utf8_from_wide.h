#pragma once

#include <string>

namespace tideglass {

// Strict UTF-16 to UTF-8: null, empty or ill-formed text (an unpaired
// surrogate) gives an empty string; no replacement character is produced.
std::string utf8FromWide(const wchar_t* text);

} // namespace tideglass
