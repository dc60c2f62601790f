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

#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <optional>
#include <string>

namespace {

std::optional<std::wstring> environmentVariable(const wchar_t* name)
{
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return std::nullopt;
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

long number(const wchar_t* name, long fallback)
{
    const auto value = environmentVariable(name);
    return value ? std::wcstol(value->c_str(), nullptr, 10) : fallback;
}

std::string inCodePage(UINT codePage, const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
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
    std::string text = "run " + inCodePage(CP_UTF8, std::wstring(self, selfLength)) + "\n";
    text += "line " + inCodePage(CP_UTF8, GetCommandLineW()) + "\n";
    int count = 0;
    if (wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            text += "arg " + inCodePage(CP_UTF8, arguments[i]) + "\n";
        LocalFree(arguments);
    }
    return text + "end\n";
}

} // namespace

int main()
{
    if (const auto log = environmentVariable(L"TIDEGLASS_ECHO_LOG")) {
        // One write per record, appended, so records never interleave.
        const HANDLE file = CreateFileW(log->c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return 125;
        writeAll(file, record());
        CloseHandle(file);
    }
    const std::string output = inCodePage(CP_ACP, environmentVariable(L"TIDEGLASS_ECHO_STDOUT").value_or(L""));
    const std::string error = inCodePage(CP_ACP, environmentVariable(L"TIDEGLASS_ECHO_STDERR").value_or(L""));
    // The streams take turns, so a reader that drains one pipe to its end
    // before it reads the other leaves this program blocked on a full pipe.
    for (long i = number(L"TIDEGLASS_ECHO_REPEAT", 1); i > 0; --i) {
        writeAll(GetStdHandle(STD_OUTPUT_HANDLE), output);
        writeAll(GetStdHandle(STD_ERROR_HANDLE), error);
    }
    return int(number(L"TIDEGLASS_ECHO_EXIT", 0));
}
