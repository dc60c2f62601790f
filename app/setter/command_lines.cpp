/*
 * Builds the command lines for direct, shell and nested shell runs as plain text, picks a path out
 * of lookup output and words the report of two failed runs. Two layers of protection stay apart:
 * quoteArgument serves the program that splits its own command line, escapeForShell serves the
 * cmd.exe that reads the line first. Where both apply, quoting comes first, so that the added
 * quotes are escaped as well. The functions share no state and start no process themselves.
 */
#include "command_lines.h"

namespace tideglass::setter {
namespace {

constexpr std::string_view shellSpecials = "()%!^\"<>&|";
constexpr std::string_view asciiSpaces = " \t\r\n\v\f";

std::string joined(const std::vector<std::string>& parts, std::string (*each)(std::string_view))
{
    std::string line;
    for (const std::string& part : parts)
        line += (line.empty() ? "" : " ") + each(part);
    return line;
}

// The argument a b&c becomes "a b&c" and then ^"a b^&c^". With its quotes escaped, cmd.exe sees no
// quoted stretch, so the & needs a caret of its own.
std::string shellWord(std::string_view word)
{
    return escapeForShell(quoteArgument(word));
}

} // namespace

std::string quoteArgument(std::string_view argument)
{
    if (argument.empty())
        return "\"\"";
    if (argument.find_first_of(" \t\"") == std::string_view::npos)
        return std::string(argument);
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote gets one more.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        quoted += c;
        backslashes = 0;
    }
    quoted.append(backslashes * 2, '\\'); // they stand before the closing quote
    return quoted + '"';
}

std::string quoteProgram(std::string_view program)
{
    const bool needsQuotes = program.find(' ') != std::string_view::npos && program.find('"') == std::string_view::npos;
    return needsQuotes ? '"' + std::string(program) + '"' : std::string(program);
}

std::string escapeForShell(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size() * 2);
    for (const char c : text) {
        if (shellSpecials.find(c) != std::string_view::npos)
            escaped += '^';
        escaped += c;
    }
    return escaped;
}

std::string directCommandLine(std::string_view program, const std::vector<std::string>& arguments)
{
    const std::string rest = joined(arguments, quoteArgument);
    return quoteProgram(program) + (rest.empty() ? "" : " " + rest);
}

std::string shellCommandLine(std::string_view program, const std::vector<std::string>& arguments)
{
    const std::string rest = joined(arguments, shellWord);
    return "cmd.exe /c " + shellWord(program) + (rest.empty() ? "" : " " + rest);
}

std::string fallbackCommandLine(std::string_view commandText)
{
    // For the text "C:\L\l.exe" setwp this yields cmd.exe /c cmd.exe /c ^"^"C:\L\l.exe^" setwp^".
    // The first interpreter removes the carets, and the second receives /c ""C:\L\l.exe" setwp"
    // and drops the outer pair.
    return "cmd.exe /c " + shellWord("cmd.exe") + " /c " + escapeForShell('"' + std::string(commandText) + '"');
}

std::string quoteIfNeeded(std::string_view text)
{
    if (text.find_first_of(" &()") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
    return quoted + '"';
}

std::string fallbackCommandText(std::string_view program, const std::vector<std::string>& arguments)
{
    // The program is quoted even without a space in it, unlike in quoteProgram. No carets are
    // added here: fallbackCommandLine escapes the finished text as a whole.
    return '"' + std::string(program) + "\" " + joined(arguments, quoteIfNeeded);
}

std::optional<std::string> firstPathInWhereOutput(std::string_view output)
{
    size_t start = 0;
    // Output ending in a line feed gives one last, empty line at start == size, where substr is
    // still valid. Without a final line feed, end becomes the size and start then passes it, which
    // ends the loop.
    while (start <= output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string_view::npos)
            end = output.size();
        const std::string line = trimmedAscii(output.substr(start, end - start));
        if (!line.empty())
            return line;
        start = end + 1;
    }
    return std::nullopt;
}

std::string failureReport(std::string_view program, const std::vector<std::string>& arguments, const RunResult& mainRun,
                          const RunResult& fallbackRun)
{
    std::string plainArguments;
    // Arguments are shown unquoted, so this line is for reading and may differ from the command
    // line that was run.
    for (const std::string& argument : arguments)
        plainArguments += ' ' + argument;
    std::string report = "Failed to set wallpaper with Lively.\n";
    report += "Command: " + std::string(program) + plainArguments + '\n';
    report += "Exit: " + std::to_string(mainRun.exitCode) + '\n';
    const auto addIfAny = [&report](std::string_view label, const std::string& text) {
        const std::string trimmed = trimmedAscii(text);
        if (!trimmed.empty())
            report += std::string(label) + trimmed + '\n';
    };
    addIfAny("STDOUT: ", mainRun.standardOutput);
    addIfAny("STDERR: ", mainRun.standardError);
    report += "Fallback exit: " + std::to_string(fallbackRun.exitCode) + '\n';
    addIfAny("Fallback STDOUT: ", fallbackRun.standardOutput);
    addIfAny("Fallback STDERR: ", fallbackRun.standardError);
    return report;
}

std::string trimmedAscii(std::string_view text)
{
    const size_t first = text.find_first_not_of(asciiSpaces);
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(asciiSpaces);
    // Both positions are inclusive, hence the + 1: " ab\r\n" has first 1 and last 2, so two
    // characters are kept. Text without any other character has already returned above, so last is
    // a real position here.
    return std::string(text.substr(first, last - first + 1));
}

} // namespace tideglass::setter
