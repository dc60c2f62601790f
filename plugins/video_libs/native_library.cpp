/*
 * Puts the Windows and POSIX loaders behind the same two calls: the handle from opening a library
 * is passed to the symbol lookup.
 */
#include "native_library.h"

#if defined(_WIN32)
#  include "platform/windows_text.h"

#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

namespace tideglass {

#if defined(_WIN32)

namespace {

std::string systemMessage(DWORD code)
{
    char* buffer = nullptr;
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string message = length ? std::string(buffer, length) : "error " + std::to_string(code);
    // FormatMessageA allocated the buffer, so it is freed once copied; after a failure it is still
    // null, which LocalFree accepts.
    LocalFree(buffer);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    return message;
}

} // namespace

void* openNativeLibrary(const std::string& utf8Name, std::string* error)
{
    HMODULE library = LoadLibraryW(wideFromUtf8(utf8Name).c_str());
    // The error code is read straight after the failed load, before another system call can
    // replace it.
    if (!library && error)
        *error = systemMessage(GetLastError());
    return reinterpret_cast<void*>(library);
}

void* nativeLibrarySymbol(void* library, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

#else

void* openNativeLibrary(const std::string& utf8Name, std::string* error)
{
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps the
    // library's symbols out of other libraries' lookups.
    void* library = dlopen(utf8Name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library && error) {
        const char* message = dlerror();
        *error = message ? message : "unknown error";
    }
    return library;
}

void* nativeLibrarySymbol(void* library, const char* name)
{
    // dlsym can take a null handle as RTLD_DEFAULT, a global search, so null is answered here.
    return library ? dlsym(library, name) : nullptr;
}

#endif

} // namespace tideglass
