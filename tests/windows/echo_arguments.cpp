// Stands in for the programs the Lively launcher starts: the tests copy it to
// "lively.exe", "livelycu.exe" and "where.exe". Not a test itself.
//
// Every run appends one record to the file named by TIDEGLASS_ECHO_LOG, in
// UTF-8, so that any text (non-ASCII too) compares exactly:
//
//   run <full path of the executable that ran>
//   line <the command line it received>
//   arg <argument 1, as CommandLineToArgvW splits it>
//   ...
//   end
//
// TIDEGLASS_ECHO_STDOUT and TIDEGLASS_ECHO_STDERR are written to standard
// output and standard error in the ANSI code page, TIDEGLASS_ECHO_REPEAT
// times (once by default, each stream in turn), and TIDEGLASS_ECHO_EXIT
// (decimal) is the exit code; all of them are optional.
//
// With TIDEGLASS_ECHO_LEAVE_CHILD, the program first starts a copy of itself
// that holds its standard handles and stays running, without a console, until
// it is killed (or for ten minutes), the way a GUI program that cmd.exe
// started keeps cmd.exe's outputs open; it writes the copy's process ID, in
// decimal, to the file that the variable names. The copy records nothing.
//
// With TIDEGLASS_ECHO_STAY, the program does all of the above, then writes its
// own process ID to the file that the variable names and stays running until
// it is killed (or for ten minutes), the way the Lively application does that
// a first "--showApp" starts.

#include "environment_variable.h"
#include "platform/windows_text.h"

#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <optional>
#include <string>

using tideglass::codePageFromWide;
using tideglass::testing::environmentVariable;

namespace {

long number(const wchar_t* name, long fallback)
{
    const auto value = environmentVariable(name);
    return value ? std::wcstol(value->c_str(), nullptr, 10) : fallback;
}

void writeAll(HANDLE file, const std::string& bytes)
{
    DWORD written = 0;
    if (!bytes.empty())
        WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

std::string record()
{
    wchar_t self[MAX_PATH];
    const DWORD selfLength = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::string text = "run " + codePageFromWide(CP_UTF8, std::wstring(self, selfLength)) + "\n";
    text += "line " + codePageFromWide(CP_UTF8, GetCommandLineW()) + "\n";
    int count = 0;
    if (wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            text += "arg " + codePageFromWide(CP_UTF8, arguments[i]) + "\n";
        LocalFree(arguments);
    }
    return text + "end\n";
}

// The copy that TIDEGLASS_ECHO_LEAVE_CHILD asks for; 0 when it did not start.
DWORD startLingeringCopy()
{
    wchar_t self[MAX_PATH];
    const DWORD selfLength = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self, selfLength) + L"\"";
    // Inheritable copies of the standard handles, however they were passed on.
    HANDLE handles[3] = {};
    const DWORD standard[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int i = 0; i < 3; ++i)
        DuplicateHandle(GetCurrentProcess(), GetStdHandle(standard[i]), GetCurrentProcess(), &handles[i], 0, TRUE,
                        DUPLICATE_SAME_ACCESS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = handles[0];
    startup.hStdOutput = handles[1];
    startup.hStdError = handles[2];
    PROCESS_INFORMATION process{};
    SetEnvironmentVariableW(L"TIDEGLASS_ECHO_LINGER", L"1");
    const bool started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr,
                                        nullptr, &startup, &process);
    SetEnvironmentVariableW(L"TIDEGLASS_ECHO_LINGER", nullptr);
    for (HANDLE handle : handles)
        if (handle)
            CloseHandle(handle);
    if (!started)
        return 0;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return process.dwProcessId;
}

bool writeProcessId(const std::wstring& path, DWORD id)
{
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    writeAll(file, std::to_string(id));
    CloseHandle(file);
    return true;
}

} // namespace

int main()
{
    if (environmentVariable(L"TIDEGLASS_ECHO_LINGER")) {
        Sleep(10 * 60 * 1000);
        return 0;
    }
    if (const auto idFile = environmentVariable(L"TIDEGLASS_ECHO_LEAVE_CHILD")) {
        const DWORD id = startLingeringCopy();
        if (!writeProcessId(*idFile, id) || id == 0)
            return 124;
    }
    if (const auto log = environmentVariable(L"TIDEGLASS_ECHO_LOG")) {
        // One write per record, appended, so records never interleave.
        const HANDLE file = CreateFileW(log->c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return 125;
        writeAll(file, record());
        CloseHandle(file);
    }
    const std::string output = codePageFromWide(CP_ACP, environmentVariable(L"TIDEGLASS_ECHO_STDOUT").value_or(L""));
    const std::string error = codePageFromWide(CP_ACP, environmentVariable(L"TIDEGLASS_ECHO_STDERR").value_or(L""));
    // The streams take turns, so a reader that drains one pipe to its end
    // before it reads the other leaves this program blocked on a full pipe.
    for (long i = number(L"TIDEGLASS_ECHO_REPEAT", 1); i > 0; --i) {
        writeAll(GetStdHandle(STD_OUTPUT_HANDLE), output);
        writeAll(GetStdHandle(STD_ERROR_HANDLE), error);
    }
    if (const auto idFile = environmentVariable(L"TIDEGLASS_ECHO_STAY")) {
        if (!writeProcessId(*idFile, GetCurrentProcessId()))
            return 124;
        Sleep(10 * 60 * 1000);
    }
    return int(number(L"TIDEGLASS_ECHO_EXIT", 0));
}
