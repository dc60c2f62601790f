#pragma once
// Opening a shared library by name and looking up its symbols, with the
// system loader's own error text. Opened libraries stay loaded for the life
// of the process.

#include <string>

namespace tideglass {

// The library's handle, or null with *error set to the loader's message.
void* openNativeLibrary(const std::string& utf8Name, std::string* error);

// A symbol of that library only (never a global lookup), or null.
void* nativeLibrarySymbol(void* library, const char* name);

} // namespace tideglass
