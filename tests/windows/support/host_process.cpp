#include "host_process.h"

namespace tideglass::testing {
namespace {

std::wstring hostExecutablePath()
{
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, length);
    return path.substr(0, path.find_last_of(L'\\') + 1) + L"tideglass.exe";
}

} // namespace

HostProcess::HostProcess(const std::wstring& arguments)
{
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE errorWrite = nullptr;
    if (!CreatePipe(&errorRead_, &errorWrite, &inheritable, 0))
        return;
    SetHandleInformation(errorRead_, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = errorWrite;

    std::wstring commandLine = L"\"" + hostExecutablePath() + L"\"" + arguments;
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process_))
        process_ = {};
    CloseHandle(errorWrite); // the child holds the only write end now
}

HostProcess::~HostProcess()
{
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
    return process_.hProcess != nullptr && WaitForSingleObject(process_.hProcess, timeoutMs) == WAIT_OBJECT_0;
}

DWORD HostProcess::exitCode() const
{
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
}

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

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const wchar_t* name, const wchar_t* value)
    : name_(name)
{
    SetEnvironmentVariableW(name_, value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    SetEnvironmentVariableW(name_, nullptr);
}

} // namespace tideglass::testing
