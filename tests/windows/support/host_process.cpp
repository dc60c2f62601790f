/*
 * Starts the program under test as a child process, with its standard error going into a pipe, and
 * lets a test wait for it, read its exit code and collect its error text. Under the debugger, the
 * waiting also drives the child, because each debug event halts it until it is continued. The
 * scoped environment variable has to be set before the child starts, since the child gets a copy
 * of this process's environment at that moment.
 */
#include "host_process.h"

#include "environment_variable.h"
#include "platform/windows_text.h"

namespace tideglass::testing {
namespace {

// Swaps the file name of the running test for the host's, so both must sit in one directory:
// C:\t\a.exe gives C:\t\tideglass.exe.
std::wstring hostExecutablePath()
{
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, length);
    return path.substr(0, path.find_last_of(L'\\') + 1) + L"tideglass.exe";
}

} // namespace

HostProcess::HostProcess(const std::wstring& arguments, Start start)
    : HostProcess(hostExecutablePath(), arguments, start)
{
}

HostProcess::HostProcess(const std::wstring& program, const std::wstring& arguments, Start start, Place place)
{
    // Unless asked otherwise, a run starts where a first start does: the
    // window's place that an earlier run saved would move and size it.
    if (place == Place::firstStart)
        RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Tideglass\\Tideglass\\window", L"placement");
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE errorWrite = nullptr;
    if (!CreatePipe(&errorRead_, &errorWrite, &inheritable, 0))
        return;
    // Only the write end may be inherited. A copy of the read end in the child would keep the pipe
    // open after this side closes it.
    SetHandleInformation(errorRead_, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = errorWrite;

    // The arguments follow the closing quote directly, so a non-empty string must bring its own
    // leading space. CreateProcessW may write to this buffer, hence a modifiable string.
    std::wstring commandLine = L"\"" + program + L"\"" + arguments;
    debugging_ = start == Start::underThisDebugger;
    const DWORD flags = debugging_ ? DEBUG_ONLY_THIS_PROCESS : 0;
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr, &startup,
                        &process_)) {
        process_ = {};
        debugging_ = false;
    }
    CloseHandle(errorWrite); // the child holds the only write end now
}

HostProcess::~HostProcess()
{
    // A zero timeout only asks whether the child still runs.
    if (process_.hProcess != nullptr && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.hProcess, 255);
        WaitForSingleObject(process_.hProcess, 5000);
    }
    if (errorRead_ != nullptr)
        CloseHandle(errorRead_);
    if (process_.hProcess != nullptr) {
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
}

bool HostProcess::waitForExit(DWORD timeoutMs)
{
    if (process_.hProcess == nullptr)
        return false;
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    // Short slices let the deadline be checked between events. If the exit event comes 300 ms into
    // a 1000 ms timeout, about 700 ms remain for the wait on the handle.
    while (debugging_ && GetTickCount64() < deadline)
        continueDebugEvents(50);
    const ULONGLONG now = GetTickCount64();
    const DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
    return WaitForSingleObject(process_.hProcess, left) == WAIT_OBJECT_0;
}

void HostProcess::continueDebugEvents(DWORD timeoutMs)
{
    DEBUG_EVENT event;
    while (debugging_ && WaitForDebugEvent(&event, timeoutMs)) {
        // Only the first wait may block; later rounds just drain events already queued.
        timeoutMs = 0;
        DWORD status = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
            if (event.u.CreateProcessInfo.hFile != nullptr)
                CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            if (event.u.LoadDll.hFile != nullptr)
                CloseHandle(event.u.LoadDll.hFile);
            break;
        case EXCEPTION_DEBUG_EVENT: // the initial breakpoint is ours; anything else is the process's own
            if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
                status = DBG_EXCEPTION_NOT_HANDLED;
            break;
        case EXIT_PROCESS_DEBUG_EVENT:
            // Ends the loop, but only after the call below has continued this last event, which
            // lets the process finish exiting.
            debugging_ = false;
            break;
        default:
            break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    }
}

// Gives STILL_ACTIVE while the child runs, so wait for the exit first.
DWORD HostProcess::exitCode() const
{
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
}

// Peeks before reading, because ReadFile would block on an empty pipe while the child holds the
// write end. Text gathers in error_, so every call returns all of it so far.
std::string HostProcess::standardError()
{
    DWORD available = 0;
    while (PeekNamedPipe(errorRead_, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        std::string chunk(available, '\0');
        DWORD read = 0;
        if (!ReadFile(errorRead_, chunk.data(), available, &read, nullptr))
            break;
        error_.append(chunk.data(), read);
    }
    return error_;
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const wchar_t* name, const wchar_t* value) : name_(name)
{
    previous_ = environmentVariable(name_);
    SetEnvironmentVariableW(name_, value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    // A null value deletes the variable, which restores one that was not set before.
    SetEnvironmentVariableW(name_, previous_ ? previous_->c_str() : nullptr);
}

} // namespace tideglass::testing
