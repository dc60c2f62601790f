#include "windows_process.h"

#include "platform/windows_text.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <system_error>
#include <vector>

namespace tideglass::setter {
namespace {

[[noreturn]] void throwLastError(const char* what)
{
    throw std::system_error(int(GetLastError()), std::system_category(), what);
}

// Bytes in the system's ANSI code page, as UTF-8.
std::string utf8FromAnsi(const std::string& bytes)
{
    return utf8FromWide(wideFromCodePage(CP_ACP, bytes));
}

// Owns one kernel handle.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }

    HANDLE get() const { return handle_; }
    HANDLE* out() { return &handle_; }
    void reset()
    {
        if (handle_)
            CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_ = nullptr;
};

// The child's standard input: a pipe whose writing end closes as soon as the
// child has started, so that the child finds it at its end.
struct InputPipe {
    Handle read; // the child's, inheritable
    Handle write;

    InputPipe()
    {
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        if (!CreatePipe(read.out(), write.out(), &inheritable, 0))
            throwLastError("CreatePipe");
        SetHandleInformation(write.get(), HANDLE_FLAG_INHERIT, 0);
    }
};

std::wstring newPipeName()
{
    static std::atomic<unsigned> pipes{0};
    return L"\\\\.\\pipe\\tideglass-run-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(pipes.fetch_add(1));
}

HANDLE checkedFileHandle(HANDLE handle, const char* what)
{
    if (handle == INVALID_HANDLE_VALUE)
        throwLastError(what);
    return handle;
}

// One of the child's outputs. A named pipe rather than CreatePipe's, because
// only a named pipe can be read with overlapped I/O: a read under way can be
// waited for with a deadline and cancelled, from the same thread, also while
// a descendant of the child still holds the writing end. (Cancelling blocked
// reads on reader threads with CancelSynchronousIo would race with a reader
// that is between two reads, and would need a retry loop.)
class OutputPipe {
public:
    OutputPipe()
        : name_(newPipeName()),
          read_(checkedFileHandle(
              CreateNamedPipeW(name_.c_str(),
                               PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                               PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
                               bufferSize, 0, nullptr),
              "CreateNamedPipeW")),
          write_(checkedFileHandle(openWritingEnd(name_), "CreateFileW")),
          event_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        if (!event_.get())
            throwLastError("CreateEventW");
    }

    ~OutputPipe() { finishOrCancelRead(); }
    OutputPipe(const OutputPipe&) = delete;
    OutputPipe& operator=(const OutputPipe&) = delete;

    HANDLE writingEnd() const { return write_.get(); }
    void closeWritingEnd() { write_.reset(); }

    const std::string& bytes() const { return bytes_; }
    bool reading() const { return state_ == State::reading; }
    // Set when the read under way has finished.
    HANDLE event() const { return event_.get(); }

    // Starts a read, unless one is under way or the pipe is at its end.
    void startRead()
    {
        if (state_ != State::idle)
            return;
        overlapped_ = OVERLAPPED{};
        overlapped_.hEvent = event_.get();
        // A read that finishes at once sets the event too; finishRead takes it.
        if (ReadFile(read_.get(), buffer_.data(), DWORD(buffer_.size()), nullptr, &overlapped_) ||
            GetLastError() == ERROR_IO_PENDING)
            state_ = State::reading;
        else
            state_ = State::ended; // ERROR_BROKEN_PIPE: every writing end is closed
    }

    // Takes the bytes of the read under way if it has finished; with `wait`,
    // waits for it to finish.
    void finishRead(bool wait)
    {
        if (state_ != State::reading)
            return;
        DWORD count = 0;
        if (GetOverlappedResult(read_.get(), &overlapped_, &count, wait)) {
            bytes_.append(buffer_.data(), count);
            state_ = State::idle;
        } else if (GetLastError() == ERROR_OPERATION_ABORTED) {
            state_ = State::idle;
        } else if (GetLastError() != ERROR_IO_INCOMPLETE) {
            state_ = State::ended;
        }
    }

    // Stops reading without waiting for whoever still holds a writing end:
    // the read under way is cancelled, and then the pipe gives what it holds
    // at this moment.
    void stop()
    {
        finishOrCancelRead();
        DWORD available = 0;
        if (state_ == State::idle && PeekNamedPipe(read_.get(), nullptr, 0, nullptr, &available, nullptr)) {
            while (available > 0 && state_ == State::idle) {
                const size_t before = bytes_.size();
                startRead(); // the bytes are there, so it finishes at once
                finishOrCancelRead();
                const size_t count = bytes_.size() - before;
                if (count == 0)
                    break;
                available -= DWORD(std::min<size_t>(available, count));
            }
        }
        state_ = State::ended;
    }

private:
    enum class State { idle, reading, ended };
    // Of the pipe, and of each read.
    static constexpr DWORD bufferSize = 65536;

    static HANDLE openWritingEnd(const std::wstring& name)
    {
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        return CreateFileW(name.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0, &inheritable, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    // The kernel must be done with the buffer before anything else happens
    // to it.
    void finishOrCancelRead()
    {
        if (state_ != State::reading)
            return;
        if (WaitForSingleObject(event_.get(), 0) != WAIT_OBJECT_0)
            CancelIoEx(read_.get(), &overlapped_);
        finishRead(true);
    }

    std::wstring name_;
    Handle read_;  // ours, overlapped
    Handle write_; // the child's, inheritable
    Handle event_;
    OVERLAPPED overlapped_{};
    State state_ = State::idle;
    std::vector<char> buffer_ = std::vector<char>(bufferSize);
    std::string bytes_;
};

// How long a run goes on reading once its process has exited, for the outputs
// to reach their end. They reach it at once unless a descendant still holds
// them; whatever the process itself wrote is in the pipes by then anyway.
constexpr ULONGLONG afterExitMs = 250;

// Reads both outputs while the process runs, so that it never blocks on a
// full pipe, until it has exited and both are at their end, or until
// afterExitMs after its exit, whichever comes first. A program that cmd.exe
// starts without waiting for it (a GUI program) inherits cmd.exe's outputs
// and may keep them open for hours; the run ends with the process all the
// same, with all that the pipes held. At giveUpAt, a process still running
// is left to itself. True when the process has exited.
bool readUntilExit(HANDLE process, OutputPipe& output, OutputPipe& error, std::optional<ULONGLONG> giveUpAt)
{
    OutputPipe* const pipes[] = {&output, &error};
    std::optional<ULONGLONG> deadline; // once the process has exited
    for (;;) {
        HANDLE waits[3];
        DWORD count = 0;
        for (OutputPipe* pipe : pipes) {
            pipe->startRead();
            if (pipe->reading())
                waits[count++] = pipe->event();
        }
        DWORD timeout = INFINITE;
        if (!deadline) {
            waits[count++] = process;
            if (giveUpAt) {
                const ULONGLONG now = GetTickCount64();
                if (now >= *giveUpAt)
                    break;
                timeout = DWORD(*giveUpAt - now);
            }
        } else {
            const ULONGLONG now = GetTickCount64();
            if (count == 0 || now >= *deadline)
                break;
            timeout = DWORD(*deadline - now);
        }
        const DWORD woken = WaitForMultipleObjects(count, waits, FALSE, timeout);
        if (woken == WAIT_FAILED)
            throwLastError("WaitForMultipleObjects");
        if (woken == WAIT_TIMEOUT)
            break;
        for (OutputPipe* pipe : pipes)
            pipe->finishRead(false);
        if (!deadline && WaitForSingleObject(process, 0) == WAIT_OBJECT_0)
            deadline = GetTickCount64() + afterExitMs;
    }
    for (OutputPipe* pipe : pipes)
        pipe->stop();
    return deadline.has_value();
}

// An attribute list for CreateProcessW that names the only handles the child
// inherits. Without it the child would inherit every inheritable handle of
// this process, such as the pipes of a run that another thread is starting
// at the same moment; its output would then wait for this run's child too.
class InheritedHandles {
public:
    template <size_t count>
    explicit InheritedHandles(HANDLE (&handles)[count])
    {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        storage_.resize(size);
        if (!InitializeProcThreadAttributeList(list(), 1, 0, &size))
            throwLastError("InitializeProcThreadAttributeList");
        // The list points to the handles, which outlive the child's start.
        if (!UpdateProcThreadAttribute(list(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles, sizeof handles, nullptr,
                                       nullptr)) {
            const DWORD failure = GetLastError();
            DeleteProcThreadAttributeList(list());
            SetLastError(failure);
            throwLastError("UpdateProcThreadAttribute");
        }
    }
    ~InheritedHandles() { DeleteProcThreadAttributeList(list()); }
    InheritedHandles(const InheritedHandles&) = delete;
    InheritedHandles& operator=(const InheritedHandles&) = delete;

    LPPROC_THREAD_ATTRIBUTE_LIST list() { return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data()); }

private:
    std::vector<char> storage_;
};

std::optional<RunResult> runCommandLine(const std::string& commandLineUtf8, std::optional<ULONGLONG> giveUpAt)
{
    InputPipe input;
    OutputPipe output;
    OutputPipe error;
    HANDLE childHandles[] = {input.read.get(), output.writingEnd(), error.writingEnd()};
    InheritedHandles inherited(childHandles);

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input.read.get();
    startup.StartupInfo.hStdOutput = output.writingEnd();
    startup.StartupInfo.hStdError = error.writingEnd();
    startup.lpAttributeList = inherited.list();

    std::wstring commandLine = wideFromUtf8(commandLineUtf8); // CreateProcessW may write to it
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr, &startup.StartupInfo,
                        &process))
        throwLastError("CreateProcessW");
    Handle processHandle(process.hProcess);
    Handle threadHandle(process.hThread);

    // Our copies of the child's ends go, so that the outputs end with the
    // child unless its descendants hold them.
    input.read.reset();
    input.write.reset(); // standard input: at its end from the start
    output.closeWritingEnd();
    error.closeWritingEnd();

    if (!readUntilExit(processHandle.get(), output, error, giveUpAt))
        return std::nullopt;
    DWORD exitCode = 0;
    GetExitCodeProcess(processHandle.get(), &exitCode);
    return RunResult{int(exitCode), utf8FromAnsi(output.bytes()), utf8FromAnsi(error.bytes())};
}

} // namespace

RunResult runWindowsCommandLine(const std::string& commandLineUtf8)
{
    return *runCommandLine(commandLineUtf8, std::nullopt);
}

std::optional<RunResult> runWindowsCommandLine(const std::string& commandLineUtf8, std::chrono::milliseconds waitAtMost)
{
    return runCommandLine(commandLineUtf8,
                          GetTickCount64() + ULONGLONG(std::max(waitAtMost.count(), decltype(waitAtMost.count())(0))));
}

} // namespace tideglass::setter
