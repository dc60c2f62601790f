#pragma once
// Windows command lines for running Lively Wallpaper, and the texts the
// launcher reads and writes. Pure and Qt-free (UTF-8 strings), so the same
// code builds with MinGW and runs under Wine in the tests.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tideglass::setter {

// One argument quoted by the Microsoft C runtime convention: an empty argument
// becomes "", one holding a space, tab or double quote is put in double quotes
// with inner quotes preceded by a backslash and the backslashes before a quote
// (or the closing quote) doubled; anything else stays as it is.
std::string quoteArgument(std::string_view argument);

// The program in double quotes when it holds a space and no double quote.
std::string quoteProgram(std::string_view program);

// Every ( ) % ! ^ " < > & | preceded by the interpreter's escape character ^,
// so that cmd.exe passes the text on as it is and runs nothing else.
std::string escapeForShell(std::string_view text);

// The command line of a direct run: the program, then each quoted argument.
std::string directCommandLine(std::string_view program, const std::vector<std::string>& arguments);

// The command line of a shell run: cmd.exe /c, then the program and each of
// its arguments quoted and then escaped for the interpreter.
std::string shellCommandLine(std::string_view program, const std::vector<std::string>& arguments);

// The fallback's command line: a shell run of a second cmd.exe that is given
// /c and the command text. cmd.exe does not read C runtime quoting, so the
// text goes to the second interpreter in its own /c form: wrapped in one more
// pair of double quotes, which that interpreter strips again.
std::string fallbackCommandLine(std::string_view commandText);

// The text in double quotes, its own double quotes preceded by a backslash,
// when it holds a space, "&", "(" or ")"; otherwise the text unchanged.
std::string quoteIfNeeded(std::string_view text);

// The command the second interpreter runs: the program in double quotes, then
// the arguments through quoteIfNeeded, joined by single spaces.
std::string fallbackCommandText(std::string_view program, const std::vector<std::string>& arguments);

// The first non-blank line of "where" output, trimmed; nothing when there is
// none. Lines end at line feeds; a carriage return before one is part of it.
std::optional<std::string> firstPathInWhereOutput(std::string_view output);

// The outcome of one child process run, outputs already trimmed or not.
struct RunResult {
    int exitCode = 0;
    std::string standardOutput;
    std::string standardError;
};

// The report of a main run and its fallback that both failed: one line each,
// every line ending with a line break; empty outputs leave their line out.
std::string failureReport(std::string_view program, const std::vector<std::string>& arguments, const RunResult& mainRun,
                          const RunResult& fallbackRun);

// Leading and trailing ASCII white space removed.
std::string trimmedAscii(std::string_view text);

} // namespace tideglass::setter
