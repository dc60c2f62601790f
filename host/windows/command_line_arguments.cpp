/*
 * Splits the process's wide command line with the shell's parser and converts each argument after
 * the first; a failed split yields an empty list.
 */
#include "command_line_arguments.h"

#include "platform/windows_text.h"

#include <windows.h>

#include <shellapi.h>

namespace tideglass {

std::vector<std::string> entrypointArgumentsFromCommandLine()
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr)
        return {};
    std::vector<std::string> result;
    for (int i = 1; i < count; ++i)
        result.push_back(utf8FromWide(arguments[i], IllFormedText::Refuse));
    // The shell allocates the array and its strings as one block, so one free releases them all.
    LocalFree(arguments);
    return result;
}

} // namespace tideglass
