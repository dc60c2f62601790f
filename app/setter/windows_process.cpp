#include "windows_process.h"

#include <windows.h>

#include <system_error>
#include <thread>
#include <vector>

namespace tideglass::setter {
namespace {

[[noreturn]] void throwLastError(const char* what)
{
    throw std::system_error(int(GetLastError()), std::system_category(), what);
}

std::wstring wideFromUtf8(const std::string& text)
{
    if (text.empty())
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), length);
    return wide;
}

// Bytes in the system's ANSI code page, as UTF-8.
std::string utf8FromCodePage(const std::string& bytes)
{
    if (bytes.empty())
        return {};
    const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), wide.data(), length);
    const int utf8Length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(utf8Length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), utf8Length, nullptr, nullptr);
    return utf8;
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

// A pipe whose one end the child inherits.
struct Pipe {
    Handle read;
    Handle write;

    explicit Pipe(bool childReads)
    {
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        if (!CreatePipe(read.out(), write.out(), &inheritable, 0))
            throwLastError("CreatePipe");
        // Only the child's end may be inherited.
        SetHandleInformation(childReads ? write.get() : read.get(), HANDLE_FLAG_INHERIT, 0);
    }
};

std::string readToEnd(HANDLE pipe)
{
    std::string bytes;
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &count, nullptr) && count > 0)
        bytes.append(buffer, count);
    return bytes;
}

} // namespace

RunResult runWindowsCommandLine(const std::string& commandLineUtf8)
{
    Pipe input(true);
    Pipe output(false);
    Pipe error(false);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.read.get();
    startup.hStdOutput = output.write.get();
    startup.hStdError = error.write.get();

    std::wstring commandLine = wideFromUtf8(commandLineUtf8); // CreateProcessW may write to it
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process))
        throwLastError("CreateProcessW");
    Handle processHandle(process.hProcess);
    Handle threadHandle(process.hThread);

    // Our copies of the child's ends go, so that reads end with the child.
    input.read.reset();
    input.write.reset(); // standard input: at its end from the start
    output.write.reset();
    error.write.reset();

    std::string errorBytes;
    std::thread errorReader([&] { errorBytes = readToEnd(error.read.get()); });
    const std::string outputBytes = readToEnd(output.read.get());
    errorReader.join();

    WaitForSingleObject(processHandle.get(), INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(processHandle.get(), &exitCode);
    return RunResult{int(exitCode), utf8FromCodePage(outputBytes), utf8FromCodePage(errorBytes)};
}

} // namespace tideglass::setter
