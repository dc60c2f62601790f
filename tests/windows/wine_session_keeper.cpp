// Keeps Wine's desktop process alive for a whole test run. Wine starts that
// process for the first program that needs a window and hands it that
// program's standard error; started here first, with output going nowhere,
// it can never hold a test's pipe open and keep ctest waiting.
//
// Usage: wine_session_keeper.exe READY_FILE
// Writes READY_FILE once the desktop exists, then runs until it is killed.

#include <windows.h>

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    const HWND window =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr || GetDesktopWindow() == nullptr)
        return 1;
    const HANDLE ready = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    CloseHandle(ready);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}
