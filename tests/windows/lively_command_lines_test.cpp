// The Lively launcher's command lines, run for real: runWindowsCommandLine
// starts the system's cmd.exe with the exact line that command_lines builds,
// and copies of echo_arguments.exe, installed as "lively.exe" and
// "livelycu.exe" in a "Lively Wallpaper" folder, record what reached them.
// The file paths come from titles on a website: whatever they hold, the one
// chosen program must run, and in the main run it must get the path exactly.
//
// Under Wine, cmd.exe expands %VARIABLE% even where every % is escaped with
// ^, which the Windows cmd.exe does not (docs/windows-host.md). Rows that meet
// this are marked; under Wine they check that difference exactly (the
// variables expanded, one run of the program, nothing else run), so a change
// in Wine shows up here too.

#include "check.h"
#include "host_process.h"
#include "platform/windows_text.h"
#include "setter/command_lines.h"
#include "setter/windows_process.h"
#include "wait.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <windows.h>

using namespace tideglass;
using namespace tideglass::setter;
using namespace tideglass::testing;
namespace fs = std::filesystem;

namespace {

bool runningUnderWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The text with %VARIABLE% replaced as the environment says: what Wine's
// cmd.exe makes of a line despite the carets.
std::string expandedEnvironmentVariables(const std::string& text)
{
    const std::wstring source = wideFromCodePage(CP_UTF8, text);
    const DWORD size = ExpandEnvironmentStringsW(source.c_str(), nullptr, 0);
    std::wstring expanded(size, L'\0');
    expanded.resize(ExpandEnvironmentStringsW(source.c_str(), expanded.data(), size) - 1);
    return utf8FromWide(expanded);
}

fs::path thisProgramsFolder()
{
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(std::wstring(self, length)).parent_path();
}

// One run of an echo program, as it recorded itself.
struct EchoRun {
    std::string program;
    std::string commandLine;
    std::vector<std::string> arguments;
};

std::vector<EchoRun> parsedRuns(const std::string& log)
{
    std::vector<EchoRun> runs;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(start, end - start);
        start = end + 1;
        if (line.rfind("run ", 0) == 0)
            runs.push_back({line.substr(4), {}, {}});
        else if (runs.empty())
            continue;
        else if (line.rfind("line ", 0) == 0)
            runs.back().commandLine = line.substr(5);
        else if (line.rfind("arg ", 0) == 0)
            runs.back().arguments.push_back(line.substr(4));
    }
    return runs;
}

// A scratch folder with a space and a non-ASCII letter in its name, like a
// user's profile, holding a Lively installation of echo programs and their
// log. Removed with everything in it at the end.
class LivelyInstallation {
public:
    LivelyInstallation()
        : root_(fs::temp_directory_path() / (L"tideglass Zo\u00eb " + std::to_wstring(GetCurrentProcessId()))),
          log_(root_ / L"echo.log"), logVariable_(L"TIDEGLASS_ECHO_LOG", log_.c_str())
    {
        fs::create_directories(root_ / L"Lively Wallpaper");
        for (const wchar_t* name : {L"lively.exe", L"livelycu.exe"})
            install(root_ / L"Lively Wallpaper" / name);
    }

    ~LivelyInstallation()
    {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    LivelyInstallation(const LivelyInstallation&) = delete;
    LivelyInstallation& operator=(const LivelyInstallation&) = delete;

    const fs::path& root() const { return root_; }

    // The full path of a program in the "Lively Wallpaper" folder, in UTF-8.
    std::string program(const wchar_t* name) const
    {
        return utf8FromWide((root_ / L"Lively Wallpaper" / name).wstring());
    }

    void install(const fs::path& target) const
    {
        fs::copy_file(thisProgramsFolder() / L"echo_arguments.exe", target, fs::copy_options::overwrite_existing);
    }

    // The runs recorded since the last call.
    std::vector<EchoRun> takeRuns() const
    {
        std::string log;
        {
            std::ifstream file(log_, std::ios::binary);
            log.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        std::error_code ignored;
        fs::remove(log_, ignored);
        return parsedRuns(log);
    }

private:
    fs::path root_;
    fs::path log_;
    ScopedEnvironmentVariable logVariable_;
};

const wchar_t* const livelyPrograms[] = {L"lively.exe", L"livelycu.exe"};

// The program ran once, as itself, with exactly this command line and these
// arguments, and printed nothing, so nothing else ran either (an injected
// "echo INJECTED" would print).
void checkOneRun(const LivelyInstallation& lively, const RunResult& result, const std::string& program,
                 const std::string& commandLine, const std::vector<std::string>& arguments)
{
    CHECK_EQ(result.exitCode, 0);
    CHECK_EQ(result.standardOutput, "");
    CHECK_EQ(result.standardError, "");
    const std::vector<EchoRun> runs = lively.takeRuns();
    if (!CHECK_EQ(runs.size(), size_t(1)))
        return;
    CHECK_EQ(runs[0].program, program);
    CHECK_EQ(runs[0].commandLine, commandLine);
    CHECK_EQ(runs[0].arguments, arguments);
}

// Realistic downloads, and texts that no file name can hold but that must
// not get through cmd.exe either.
struct PathRow {
    const char* label;
    const char* path;
    // Known Wine difference: a defined %VARIABLE% in the path, which Wine's
    // cmd.exe expands (see the top).
    bool wineExpandsVariables;
};

const PathRow mainRunPaths[] = {
    {"plain", R"(C:\Users\Zoe\Downloads\Orvik4kWallpaper\Sunset-4K.mp4)", false},
    {"spaces", R"(C:\Users\Zoe\Downloads\Orvik4kWallpaper\Ocean  Waves at Dawn-HD.mp4)", false},
    {"ampersand without a space", R"(C:\Users\Zoe\Downloads\Orvik4kWallpaper\Rock&Roll-HD.mp4)", false},
    {"ampersand and a command", R"(C:\x\a & echo INJECTED.mp4)", false},
    {"percent PATH", R"(C:\Users\Zoe\Downloads\Orvik4kWallpaper\%PATH%-HD.mp4)", true},
    {"percent PATH with spaces", R"(C:\Users\Zoe\Downloads\Orvik4kWallpaper\Night %PATH% City-4K.mp4)", true},
    {"undefined variable", R"(C:\Users\Zoe\Downloads\Orvik4kWallpaper\%TIDEGLASS_NO_SUCH_VARIABLE%-4K.mp4)", false},
    {"lone percent signs", R"(C:\Users\Zoe\Downloads\Orvik4kWallpaper\100% Pure 50%-HD.mp4)", false},
    {"caret", R"(C:\Users\Zoe\Downloads\Orvik4kWallpaper\a^b-HD.mp4)", false},
    {"carets with spaces and at the end", R"(C:\Users\Zoe\Downloads\Orvik4kWallpaper\^^ Up ^)", false},
    {"exclamation marks", R"(C:\Users\Zoe\Downloads\Orvik4kWallpaper\Wow!-HD.mp4)", false},
    {"delayed expansion syntax", R"(C:\Users\Zoe\Downloads\Orvik4kWallpaper\!PATH! Bang-4K.mp4)", false},
    {"parentheses", R"(C:\Users\Zoe\Downloads\Orvik4kWallpaper\Cats (2023)-4K.mp4)", false},
    {"parentheses without a space", R"(C:\Users\Zoe\Downloads\Orvik4kWallpaper\a(1)-HD.mp4)", false},
    {"non-ASCII letters", R"(C:\Users\Zoë\Downloads\Orvik4kWallpaper\Ночь-4K.mp4)", false},
    {"non-ASCII letters with a space", R"(C:\Users\Zoë\Downloads\Orvik4kWallpaper\Zoë's Café Ночь-HD.mp4)", false},
    {"everything but a variable", R"(C:\Users\Zoë\Downloads\Orvik4kWallpaper\Ночь & Day (100%) ^ Wow! ^&x-4K.mp4)",
     false},
    {"everything", R"(C:\Users\Zoë\Downloads\Orvik4kWallpaper\%PATH% & (Zoë) ^ !x! Ночь-HD.mp4)", true},
    {"a variable that holds a command", R"(C:\Users\Zoe\Downloads\Orvik4kWallpaper\%TIDEGLASS_TEST_HOSTILE%-4K.mp4)",
     true},
    {"folder with a space, ending in a backslash", R"(C:\Users\Zoe\Downloads\Orvik 4k\)", false},
    {"double quotes (no file name holds one)", R"(C:\x\say "hi" & echo INJECTED)", false},
    {"redirection and pipe (no file name holds one)", R"(C:\x\a > INJECTED.txt | echo INJECTED <x)", false},
};

void shellRunHandsEveryPathOverUnchanged()
{
    const LivelyInstallation lively;
    const ScopedEnvironmentVariable hostile(L"TIDEGLASS_TEST_HOSTILE", L"x\" & echo INJECTED & \"");
    const bool wine = runningUnderWine();
    for (const wchar_t* name : livelyPrograms) {
        const std::string program = lively.program(name);
        CaseContext context(utf8FromWide(name));
        {
            CaseContext row("--showApp true");
            const std::vector<std::string> arguments{"--showApp", "true"};
            checkOneRun(lively, runWindowsCommandLine(shellCommandLine(program, arguments)), program,
                        directCommandLine(program, arguments), arguments);
        }
        for (const PathRow& path : mainRunPaths) {
            CaseContext row(path.label);
            const std::vector<std::string> arguments{"setwp", "--file", path.path};
            const RunResult result = runWindowsCommandLine(shellCommandLine(program, arguments));
            // What cmd.exe hands on is the line without its carets.
            const std::string handedOn = directCommandLine(program, arguments);
            if (!(wine && path.wineExpandsVariables)) {
                checkOneRun(lively, result, program, handedOn, arguments);
                continue;
            }
            // Known Wine difference: the variables are expanded, and only
            // that; what they expand to is not parsed again, so even a
            // variable holding "&" runs no second command.
            const std::string expanded = expandedEnvironmentVariables(handedOn);
            CHECK(expanded != handedOn);
            const std::vector<EchoRun> runs = lively.takeRuns();
            CHECK_EQ(result.exitCode, 0);
            CHECK_EQ(result.standardOutput, "");
            CHECK_EQ(result.standardError, "");
            if (CHECK_EQ(runs.size(), size_t(1))) {
                CHECK_EQ(runs[0].program, program);
                CHECK_EQ(runs[0].commandLine, expanded);
            }
        }
    }
}

// The fallback's text goes through two interpreters; quoteIfNeeded is all
// that protects the file path in the second, so these are the paths it must
// carry: spaces, "&" and parentheses, in the program's path too.
void fallbackRunsTheProgramAndNothingElse()
{
    const LivelyInstallation lively;
    const char* const paths[] = {
        R"(C:\Users\Zoe\Downloads\Orvik4kWallpaper\Sunset-4K.mp4)",
        R"(C:\Users\Zoe\Downloads\Orvik4kWallpaper\Ocean Waves-HD.mp4)",
        R"(C:\Users\Zoe\Downloads\Orvik4kWallpaper\Rock&Roll-HD.mp4)",
        R"(C:\x\a & echo INJECTED.mp4)",
        R"(C:\x\a&echo INJECTED.mp4)",
        R"(C:\Users\Zoe\Downloads\Orvik4kWallpaper\Cats (2023)-4K.mp4)",
        R"(C:\Users\Zoë\Downloads\Orvik4kWallpaper\Zoë Ночь-4K.mp4)",
    };
    for (const wchar_t* name : livelyPrograms) {
        const std::string program = lively.program(name);
        CaseContext context(utf8FromWide(name));
        for (const char* path : paths) {
            CaseContext row(path);
            const std::vector<std::string> arguments{"setwp", "--file", path};
            const std::string commandText = fallbackCommandText(program, arguments);
            const RunResult result = runWindowsCommandLine(fallbackCommandLine(commandText));
            // The second interpreter hands on the command text as it is.
            checkOneRun(lively, result, program, commandText, arguments);
        }
    }
}

enum class Run { direct, shell, fallback };

std::string commandLineOf(Run run, const std::string& program, const std::vector<std::string>& arguments)
{
    switch (run) {
    case Run::direct:
        return directCommandLine(program, arguments);
    case Run::shell:
        return shellCommandLine(program, arguments);
    case Run::fallback:
        return fallbackCommandLine(fallbackCommandText(program, arguments));
    }
    return {};
}

const std::pair<Run, const char*> allRuns[] = {{Run::direct, "direct run"},
                                               {Run::shell, "shell run"},
                                               {Run::fallback, "fallback run"}};

void exitCodesAndOutputsComeBack()
{
    // The echo program writes in the ANSI code page, and these texts need one
    // that holds these letters: Windows-1252, as under the tests' C.UTF-8.
    REQUIRE(GetACP() == 1252);
    struct Row {
        const char* label;
        int exitCode;
        std::wstring standardOutput;
        std::wstring standardError;
        int repeat;
    };
    std::wstring block; // 4 KiB
    for (int i = 0; i < 256; ++i)
        block += L"0123456789abcde\n";
    const Row rows[] = {
        {"success, silent", 0, L"", L"", 1},
        {"failure with both outputs", 1, L"Zo\u00eb: caf\u00e9\r\n", L"Fehler: \u00fcbergro\u00df\r\n", 1},
        {"exit code beyond the low byte", 300, L"", L"x", 1},
        {"outputs larger than a pipe holds", 0, block, L"E" + block, 64},
    };
    const LivelyInstallation lively;
    const std::string program = lively.program(L"livelycu.exe");
    for (const auto& [run, runLabel] : allRuns) {
        CaseContext context(runLabel);
        for (const Row& row : rows) {
            CaseContext rowContext(row.label);
            const std::wstring exitCode = std::to_wstring(row.exitCode);
            const std::wstring repeat = std::to_wstring(row.repeat);
            const ScopedEnvironmentVariable exitVariable(L"TIDEGLASS_ECHO_EXIT", exitCode.c_str());
            const ScopedEnvironmentVariable outputVariable(L"TIDEGLASS_ECHO_STDOUT", row.standardOutput.c_str());
            const ScopedEnvironmentVariable errorVariable(L"TIDEGLASS_ECHO_STDERR", row.standardError.c_str());
            const ScopedEnvironmentVariable repeatVariable(L"TIDEGLASS_ECHO_REPEAT", repeat.c_str());
            std::string output;
            std::string error;
            for (int i = 0; i < row.repeat; ++i) {
                output += utf8FromWide(row.standardOutput);
                error += utf8FromWide(row.standardError);
            }

            const RunResult result = runWindowsCommandLine(commandLineOf(run, program, {"setwp"}));
            CHECK_EQ(result.exitCode, row.exitCode);
            CHECK_EQ(result.standardOutput.size(), output.size());
            CHECK(result.standardOutput == output);
            CHECK_EQ(result.standardError.size(), error.size());
            CHECK(result.standardError == error);
            CHECK_EQ(lively.takeRuns().size(), size_t(1));
        }
    }
}

// A program that is not there: cmd.exe says so with its exit code 9009; a
// direct run cannot start at all.
void missingProgramsFailAsTheSystemSays()
{
    const LivelyInstallation lively;
    const std::string missing = lively.program(L"missing.exe");
    const std::vector<std::string> arguments{"setwp", "--file", R"(C:\x\a b.mp4)"};
    for (const auto& [run, runLabel] : allRuns) {
        CaseContext context(runLabel);
        const std::string commandLine = commandLineOf(run, missing, arguments);
        if (run == Run::direct) {
            try {
                runWindowsCommandLine(commandLine);
                reportFailure(__FILE__, __LINE__, "the direct run of a missing program started");
            } catch (const std::system_error& failure) {
                CHECK_EQ(failure.code().value(), int(ERROR_FILE_NOT_FOUND));
                CHECK(failure.code().category() == std::system_category());
            }
            continue;
        }
        const RunResult result = runWindowsCommandLine(commandLine);
        CHECK_EQ(result.exitCode, 9009);
        CHECK_EQ(result.standardOutput, "");
        CHECK(!result.standardError.empty());
    }
    CHECK_EQ(lively.takeRuns().size(), size_t(0));
}

// The copy of itself that echo_arguments.exe leaves running when
// TIDEGLASS_ECHO_LEAVE_CHILD names the file for its process ID. Killed at
// the end.
class LeftChild {
public:
    explicit LeftChild(const fs::path& idFile)
    {
        std::ifstream file(idFile);
        DWORD id = 0;
        if (file >> id && id != 0)
            process_ = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
    }
    ~LeftChild() { kill(); }
    LeftChild(const LeftChild&) = delete;
    LeftChild& operator=(const LeftChild&) = delete;

    bool running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }
    void kill()
    {
        if (!process_)
            return;
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, 10000);
        CloseHandle(process_);
        process_ = nullptr;
    }

private:
    HANDLE process_ = nullptr;
};

// The program leaves a copy of itself running that holds the outputs, as a
// GUI program that cmd.exe starts and does not wait for does (lively.exe
// with --showApp when it is not running yet): the run must end with the
// program all the same, with its exit code and everything it wrote.
//
// Meanwhile this process holds an inheritable pipe, as another run does that
// starts at the same moment on another thread. No process of this run may
// inherit it, or that other run would wait for this run's left child.
void aRunEndsWithItsProcessAndPassesOnOnlyItsOwnPipes()
{
    REQUIRE(GetACP() == 1252);
    const LivelyInstallation lively;
    const std::string program = lively.program(L"lively.exe");
    const fs::path idFile = lively.root() / L"left child.txt";
    const ScopedEnvironmentVariable leaveChild(L"TIDEGLASS_ECHO_LEAVE_CHILD", idFile.c_str());
    const ScopedEnvironmentVariable exitVariable(L"TIDEGLASS_ECHO_EXIT", L"7");
    const ScopedEnvironmentVariable outputVariable(L"TIDEGLASS_ECHO_STDOUT", L"Zo\u00eb's wallpaper is set\r\n");
    const ScopedEnvironmentVariable errorVariable(L"TIDEGLASS_ECHO_STDERR", L"caf\u00e9\r\n");
    // A run that waited for the left child would take its ten minutes.
    const auto deadline = std::chrono::seconds(5);

    for (const auto& [run, runLabel] : allRuns) {
        CaseContext context(runLabel);
        std::error_code ignored;
        fs::remove(idFile, ignored);
        SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
        HANDLE otherRead = nullptr;
        HANDLE otherWrite = nullptr;
        REQUIRE(CreatePipe(&otherRead, &otherWrite, &inheritable, 0));

        const std::string commandLine = commandLineOf(run, program, {"--showApp", "true"});
        std::future<RunResult> running =
            std::async(std::launch::async, [&commandLine] { return runWindowsCommandLine(commandLine); });
        const bool ended = running.wait_for(deadline) == std::future_status::ready;
        LeftChild child(idFile);
        CHECK(ended);
        CHECK(child.running());

        CloseHandle(otherWrite);
        DWORD available = 0;
        const bool otherPipeHeld = PeekNamedPipe(otherRead, nullptr, 0, nullptr, &available, nullptr);
        CHECK(!otherPipeHeld);
        CloseHandle(otherRead);

        if (!ended)
            child.kill(); // so that the run comes back
        const RunResult result = running.get();
        CHECK_EQ(result.exitCode, 7);
        CHECK_EQ(result.standardOutput, std::string("Zo\u00eb's wallpaper is set\r\n"));
        CHECK_EQ(result.standardError, std::string("caf\u00e9\r\n"));
        const std::vector<EchoRun> runs = lively.takeRuns();
        if (CHECK_EQ(runs.size(), size_t(1))) {
            CHECK_EQ(runs[0].program, program);
            CHECK_EQ(runs[0].arguments, (std::vector<std::string>{"--showApp", "true"}));
        }
    }
}

// Lively not running yet: the preliminary run (--showApp) starts the Lively
// application itself, which keeps running, and cmd.exe waits for what it
// started. Given a time limit, the run ends at the limit with nothing and
// leaves the program running; the main run that follows ends with its own
// result.
void aRunGivenUpAtItsLimitLeavesItsProcessRunning()
{
    const LivelyInstallation lively;
    const std::string program = lively.program(L"lively.exe");
    const fs::path idFile = lively.root() / L"staying lively.txt";
    const auto waitAtMost = std::chrono::seconds(2);
    std::future<std::optional<RunResult>> preliminary;
    {
        const ScopedEnvironmentVariable stay(L"TIDEGLASS_ECHO_STAY", idFile.c_str());
        const std::string commandLine = shellCommandLine(program, {"--showApp", "true"});
        preliminary = std::async(std::launch::async,
                                 [&commandLine, waitAtMost] { return runWindowsCommandLine(commandLine, waitAtMost); });
        // Far past the limit, for a slow machine: a run that waited for the
        // program would take its ten minutes.
        const bool ended = preliminary.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        CHECK(ended);
        pumpMessagesUntil(
            [&idFile] {
                std::error_code missing;
                const auto size = fs::file_size(idFile, missing);
                return !missing && size > 0;
            },
            60000);
        LeftChild staying(idFile);
        CHECK(staying.running());
        if (!ended)
            staying.kill(); // so that the run comes back
        CHECK(!preliminary.get().has_value());
    }

    const ScopedEnvironmentVariable exitVariable(L"TIDEGLASS_ECHO_EXIT", L"3");
    const RunResult mainRun = runWindowsCommandLine(shellCommandLine(program, {"setwp", "--file", "C:\\a.mp4"}));
    CHECK_EQ(mainRun.exitCode, 3);
    const std::vector<EchoRun> runs = lively.takeRuns();
    if (CHECK_EQ(runs.size(), size_t(2))) {
        CHECK_EQ(runs[0].arguments, (std::vector<std::string>{"--showApp", "true"}));
        CHECK_EQ(runs[1].arguments, (std::vector<std::string>{"setwp", "--file", "C:\\a.mp4"}));
    }
}

// "where" is run by bare name, and CreateProcessW looks in the current folder
// before the system folder, where Wine's own where.exe (a stub that prints
// nothing) lives; a PATH entry comes only after the system folder. So the
// test's where.exe sits in the current folder for the run.
class CurrentFolder {
public:
    explicit CurrentFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
    ~CurrentFolder() { fs::current_path(previous_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    fs::path previous_;
};

// Wine has been seen to refuse, once, with ERROR_INTERNAL_ERROR, the very
// first start of a program copied a moment before; an installed where.exe is
// never that fresh. Start it until it runs (for a few seconds at most) so the
// cases below see a settled program.
void startOnceWhenReady(const std::string& commandLine)
{
    for (int attempt = 0;; ++attempt) {
        try {
            runWindowsCommandLine(commandLine);
            return;
        } catch (const std::system_error& failure) {
            if (failure.code().value() != ERROR_INTERNAL_ERROR || attempt >= 20)
                throw;
            Sleep(100);
        }
    }
}

void whereOutputGivesTheFirstPath()
{
    REQUIRE(GetACP() == 1252); // as above: the output below is written in it
    struct Row {
        const char* label;
        const wchar_t* standardOutput;
        int exitCode;
        const char* firstPath; // nullptr: none
    };
    const Row rows[] = {
        {"several paths after blank lines",
         L"\r\n   \r\n  C:\\Users\\Zo\u00eb\\AppData\\Local\\Programs\\Lively Wallpaper\\lively.exe \r\n"
         L"C:\\Program Files\\Lively Wallpaper\\lively.exe\r\n\r\n",
         0, "C:\\Users\\Zo\u00eb\\AppData\\Local\\Programs\\Lively Wallpaper\\lively.exe"},
        {"one path without a line break", L"C:\\Lively\\lively.exe", 0, "C:\\Lively\\lively.exe"},
        {"nothing found", L"", 1, nullptr},
        {"a failure that printed a path", L"C:\\Lively\\lively.exe\r\n", 2, "C:\\Lively\\lively.exe"},
    };
    const LivelyInstallation lively;
    const fs::path whereFolder = lively.root() / L"where";
    fs::create_directories(whereFolder);
    lively.install(whereFolder / L"where.exe");
    const CurrentFolder current(whereFolder);
    startOnceWhenReady(directCommandLine("where", {"lively.exe"}));
    lively.takeRuns();

    for (const Row& row : rows) {
        CaseContext context(row.label);
        const std::wstring exitCode = std::to_wstring(row.exitCode);
        const ScopedEnvironmentVariable exitVariable(L"TIDEGLASS_ECHO_EXIT", exitCode.c_str());
        const ScopedEnvironmentVariable outputVariable(L"TIDEGLASS_ECHO_STDOUT", row.standardOutput);

        const RunResult result = runWindowsCommandLine(directCommandLine("where", {"lively.exe"}));
        CHECK_EQ(result.exitCode, row.exitCode);
        CHECK_EQ(result.standardOutput, utf8FromWide(row.standardOutput));
        const std::optional<std::string> first = firstPathInWhereOutput(result.standardOutput);
        CHECK_EQ(first.has_value(), row.firstPath != nullptr);
        if (first && row.firstPath)
            CHECK_EQ(*first, std::string(row.firstPath));

        const std::vector<EchoRun> runs = lively.takeRuns();
        if (CHECK_EQ(runs.size(), size_t(1))) {
            CHECK_EQ(runs[0].program, utf8FromWide((whereFolder / L"where.exe").wstring()));
            CHECK_EQ(runs[0].arguments, std::vector<std::string>{"lively.exe"});
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    return runTestCases(argc, argv,
                        {
                            {"shell_run_hands_every_path_over_unchanged", shellRunHandsEveryPathOverUnchanged},
                            {"fallback_runs_the_program_and_nothing_else", fallbackRunsTheProgramAndNothingElse},
                            {"exit_codes_and_outputs_come_back", exitCodesAndOutputsComeBack},
                            {"missing_programs_fail_as_the_system_says", missingProgramsFailAsTheSystemSays},
                            {"where_output_gives_the_first_path", whereOutputGivesTheFirstPath},
                            {"a_run_ends_with_its_process_and_passes_on_only_its_own_pipes",
                             aRunEndsWithItsProcessAndPassesOnOnlyItsOwnPipes},
                            {"a_run_given_up_at_its_limit_leaves_its_process_running",
                             aRunGivenUpAtItsLimitLeavesItsProcessRunning},
                        });
}
