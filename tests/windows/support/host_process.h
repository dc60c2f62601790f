#pragma once

#include <optional>
#include <string>

#include <windows.h>

namespace tideglass::testing {

// tideglass.exe, started with CreateProcessW (so any UTF-16 text, an unpaired
// surrogate too, reaches its command line), with its standard error going to
// a pipe. Killed if still running at the end. Each one starts without the
// window place that an earlier run saved.
class HostProcess {
public:
    enum class Start { normally, underThisDebugger };
    // Where the window comes up: as at a first start, or where an earlier
    // run of the host left it.
    enum class Place { firstStart, asLeft };

    // The host beside this program. `arguments` is appended to the quoted
    // program path, as typed.
    explicit HostProcess(const std::wstring& arguments, Start start = Start::normally);
    // The executable at that path.
    HostProcess(const std::wstring& program, const std::wstring& arguments, Start start,
                Place place = Place::firstStart);
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    bool started() const { return process_.hProcess != nullptr; }
    DWORD processId() const { return process_.dwProcessId; }
    bool waitForExit(DWORD timeoutMs);
    // Valid after waitForExit returned true.
    DWORD exitCode() const;
    // What the process has written to standard error so far. Never waits for
    // the pipe's end: a helper process that Wine starts may inherit it.
    std::string standardError();

    // A process started under this debugger stops at each debug event until
    // it is continued; call this while waiting for it. Does nothing otherwise.
    void continueDebugEvents(DWORD timeoutMs = 0);

private:
    PROCESS_INFORMATION process_{};
    bool debugging_ = false;
    HANDLE errorRead_ = nullptr;
    std::string error_;
};

// An environment variable of this process, and so of the processes it
// starts, for the lifetime of the object; what it was before comes back.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const wchar_t* name, const wchar_t* value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    const wchar_t* name_;
    std::optional<std::wstring> previous_;
};

} // namespace tideglass::testing
