/*
 * Patches the executable's import address table so that chosen user32, dwmapi and ole32 calls pass
 * through wrappers, which log the arguments and forward to the system function. recordHostCalls
 * walks the import descriptors, looks up each named import in kRedirections and overwrites the
 * matching slots. Calls from other modules, or through pointers obtained with GetProcAddress, do
 * not use those slots and go unrecorded. The creation wrapper also remembers the latest non-child
 * window for hostTopLevelWindow.
 */
#include "host_call_recorder.h"

#include "json_log_line.h"

#include <cstring>

#include <dwmapi.h>
#include <objbase.h>

namespace tideglass::testing {
namespace {

HWND lastHostWindow = nullptr;

// GetModuleHandleW finds only modules that are already loaded and adds no reference. A wrapper is
// reached through an import of the same DLL, so that DLL is loaded by then. Each wrapper keeps the
// result in a static, so the lookup happens once.
template <typename Function>
Function systemFunction(const wchar_t* module, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(module), name)));
}

HWND WINAPI recordedCreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y,
                                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    static const auto system = systemFunction<decltype(&CreateWindowExW)>(L"user32.dll", "CreateWindowExW");
    // Messages such as WM_CREATE are handled inside this call. Whatever they log comes before the
    // hostCreateWindow entry, and hostTopLevelWindow still returns the earlier value while they
    // run.
    const HWND window = system(exStyle, className, title, style, x, y, width, height, parent, menu, instance, param);
    // A failed creation or a child window leaves the remembered window unchanged.
    if (window != nullptr && (style & WS_CHILD) == 0)
        lastHostWindow = window;
    JsonLogLine("hostCreateWindow")
        .text("title", title)
        .number("style", static_cast<long long>(style))
        .number("exStyle", static_cast<long long>(exStyle))
        .number("x", x)
        .number("y", y)
        .number("width", width)
        .number("height", height)
        .handle("window", window)
        .write();
    return window;
}

BOOL WINAPI recordedShowWindow(HWND window, int command)
{
    static const auto system = systemFunction<decltype(&ShowWindow)>(L"user32.dll", "ShowWindow");
    JsonLogLine("hostShowWindow").handle("window", window).number("command", command).write();
    return system(window, command);
}

HRESULT WINAPI recordedDwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size)
{
    static const auto system = systemFunction<decltype(&DwmSetWindowAttribute)>(L"dwmapi.dll", "DwmSetWindowAttribute");
    DWORD number = 0;
    // Copies at most four bytes, so a larger attribute is logged by its first four only. A smaller
    // one, say size 1, fills the low byte and leaves the others zero. The system still receives
    // the caller's full value.
    if (value != nullptr)
        std::memcpy(&number, value, size < sizeof number ? size : sizeof number);
    JsonLogLine("hostSetWindowAttribute")
        .handle("window", window)
        .number("attribute", static_cast<long long>(attribute))
        .number("value", static_cast<long long>(number))
        .number("size", static_cast<long long>(size))
        .write();
    return system(window, attribute, value, size);
}

void WINAPI recordedPostQuitMessage(int exitCode)
{
    static const auto system = systemFunction<decltype(&PostQuitMessage)>(L"user32.dll", "PostQuitMessage");
    JsonLogLine("hostPostQuitMessage").number("exitCode", exitCode).write();
    system(exitCode);
}

BOOL WINAPI recordedGetMessageW(LPMSG message, HWND window, UINT first, UINT last)
{
    static const auto system = systemFunction<decltype(&GetMessageW)>(L"user32.dll", "GetMessageW");
    const BOOL result = system(message, window, first, last);
    // GetMessageW returns 0 only for WM_QUIT; an error is -1 and so does not count as the end of
    // the loop.
    if (result == 0)
        JsonLogLine("hostMessageLoopEnded").write();
    return result;
}

HRESULT WINAPI recordedCoInitializeEx(LPVOID reserved, DWORD flags)
{
    static const auto system = systemFunction<decltype(&CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
    JsonLogLine("hostComInitialize").flag("reservedNull", reserved == nullptr).number("flags", flags).write();
    return system(reserved, flags);
}

void WINAPI recordedCoUninitialize()
{
    static const auto system = systemFunction<decltype(&CoUninitialize)>(L"ole32.dll", "CoUninitialize");
    JsonLogLine("hostComUninitialize").write();
    system();
}

struct Redirection {
    const char* module;
    const char* function;
    void* replacement;
};

// The strings must match the executable's import table, and each wrapper must have exactly the
// signature and calling convention of the function it replaces, because the casts to void* hide
// any mismatch from the compiler.
const Redirection kRedirections[] = {
    {"user32.dll", "CreateWindowExW", reinterpret_cast<void*>(&recordedCreateWindowExW)},
    {"user32.dll", "ShowWindow", reinterpret_cast<void*>(&recordedShowWindow)},
    {"user32.dll", "PostQuitMessage", reinterpret_cast<void*>(&recordedPostQuitMessage)},
    {"user32.dll", "GetMessageW", reinterpret_cast<void*>(&recordedGetMessageW)},
    {"dwmapi.dll", "DwmSetWindowAttribute", reinterpret_cast<void*>(&recordedDwmSetWindowAttribute)},
    {"ole32.dll", "CoInitializeEx", reinterpret_cast<void*>(&recordedCoInitializeEx)},
    {"ole32.dll", "CoUninitialize", reinterpret_cast<void*>(&recordedCoUninitialize)},
};

void* replacementFor(const char* module, const char* function)
{
    for (const Redirection& redirection : kRedirections) {
        // Module names compare without case, since an import table may say "USER32.dll"; export
        // names are case-sensitive.
        if (_stricmp(redirection.module, module) == 0 && std::strcmp(redirection.function, function) == 0)
            return redirection.replacement;
    }
    return nullptr;
}

void overwriteSlot(ULONG_PTR* slot, void* replacement)
{
    DWORD protection = 0;
    // The import table is normally read-only once the loader has filled it, so the page is made
    // writable for this one store and its former protection is then put back.
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
    *slot = reinterpret_cast<ULONG_PTR>(replacement);
    VirtualProtect(slot, sizeof *slot, protection, &protection);
}

} // namespace

void recordHostCalls()
{
    // A null module name means the executable, not this DLL. The offsets in its headers are
    // relative to this base.
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return;
    // The descriptor array has no count; an entry whose Name is zero ends it.
    for (auto* import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         import->Name != 0; ++import) {
        const char* module = reinterpret_cast<const char*>(base + import->Name);
        // The loader has replaced the FirstThunk entries with function addresses, so the names are
        // read from the parallel OriginalFirstThunk array. Both pointers advance together, which
        // keeps each name beside its slot.
        const DWORD namesOffset = import->OriginalFirstThunk != 0 ? import->OriginalFirstThunk : import->FirstThunk;
        auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + namesOffset);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            // An import by ordinal has no name to compare, so it keeps its system address.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (void* replacement = replacementFor(module, reinterpret_cast<const char*>(byName->Name)))
                overwriteSlot(&slots->u1.Function, replacement);
        }
    }
}

HWND hostTopLevelWindow()
{
    return lastHostWindow;
}

} // namespace tideglass::testing
