/*
 * Makes a log file for a test and reads it back as entries. TestLog puts the file's path in the
 * log variable, so code in this process, or in one started later, can append to it. entries reads
 * the whole file anew on each call and gives its lines to parseLine, which uses valueEnd to find
 * where a value stops. Values stay JSON text until text or number converts them. The parser relies
 * on the compact form that JsonLogLine writes and is no general JSON reader.
 */
#include "test_log.h"

#include "test_engine_protocol.h"

#include <windows.h>

namespace tideglass::testing {
namespace {

// The end of the JSON value that starts at `begin`.
size_t valueEnd(const std::string& line, size_t begin)
{
    // Commas and brackets count only outside strings: from the start of ["a]",2],"n":3} the value
    // is ["a]",2].
    int depth = 0;
    bool inString = false;
    for (size_t i = begin; i < line.size(); ++i) {
        const char c = line[i];
        if (inString) {
            // Steps over the escaped character, so that \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            if (!inString && depth == 0)
                return i + 1;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
            ++depth;
        else if (c == ']' || c == '}') {
            // At depth 0 this closes the object around the value and is not part of it.
            if (depth == 0)
                return i;
            if (--depth == 0)
                return i + 1;
        } else if (c == ',' && depth == 0)
            return i;
    }
    return line.size();
}

std::string unescaped(const std::string& json)
{
    // Numbers, arrays, true and null come back as they stand.
    if (json.size() < 2 || json.front() != '"')
        return json;
    std::string out;
    for (size_t i = 1; i + 1 < json.size(); ++i) {
        if (json[i] != '\\') {
            out += json[i];
            continue;
        }
        const char escaped = json[++i];
        if (escaped == 'u') {
            out += static_cast<char>(std::stoi(json.substr(i + 1, 4), nullptr, 16));
            i += 4;
        } else {
            out += escaped == 'n' ? '\n' : escaped;
        }
    }
    return out;
}

LogEntry parseLine(const std::string& line)
{
    LogEntry entry;
    size_t i = line.find('{');
    while (i != std::string::npos && i + 1 < line.size()) {
        const size_t keyBegin = line.find('"', i + 1);
        if (keyBegin == std::string::npos)
            break;
        const size_t keyEnd = line.find('"', keyBegin + 1);
        // In {"op":"x","n":5} the key's quotes are at 1 and 4, the value starts at 6 and ends at
        // 9, and the comma there leads on to n. A key must not contain an escaped quote, since the
        // next quote ends it.
        const size_t valueBegin = keyEnd + 2; // past the colon
        const size_t end = valueEnd(line, valueBegin);
        entry.values[line.substr(keyBegin + 1, keyEnd - keyBegin - 1)] = line.substr(valueBegin, end - valueBegin);
        i = line.find(',', end);
    }
    return entry;
}

std::string fileContents(const std::wstring& path)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string contents;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        contents.append(buffer, read);
    CloseHandle(file);
    return contents;
}

} // namespace

std::string LogEntry::json(const std::string& key) const
{
    const auto found = values.find(key);
    return found == values.end() ? std::string() : found->second;
}

std::string LogEntry::text(const std::string& key) const
{
    return unescaped(json(key));
}

long long LogEntry::number(const std::string& key) const
{
    const std::string value = json(key);
    // An absent key gives 0, just like a logged 0; has tells them apart. Text that does not start
    // with a number, such as null, makes stoll throw.
    return value.empty() ? 0 : std::stoll(value);
}

TestLog::TestLog()
{
    wchar_t folder[MAX_PATH];
    wchar_t file[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    // With 0 as its number, Windows picks an unused name and creates the empty file, so there is a
    // file to remove even when nothing was logged.
    GetTempFileNameW(folder, L"tgl", 0, file);
    path_ = file;
    SetEnvironmentVariableW(kLogVariable, path_.c_str());
}

TestLog::~TestLog()
{
    // The variable is cleared and not put back to an earlier value, so the lives of two TestLogs
    // must not overlap.
    SetEnvironmentVariableW(kLogVariable, nullptr);
    DeleteFileW(path_.c_str());
}

std::vector<LogEntry> TestLog::entries() const
{
    std::vector<LogEntry> result;
    const std::string contents = fileContents(path_);
    size_t begin = 0;
    while (begin < contents.size()) {
        size_t end = contents.find('\n', begin);
        if (end == std::string::npos)
            break; // a line still being written
        if (end > begin)
            result.push_back(parseLine(contents.substr(begin, end - begin)));
        begin = end + 1;
    }
    return result;
}

int findEntry(const LogEntries& entries, const std::string& op, int from,
              const std::function<bool(const LogEntry&)>& filter)
{
    // A negative start counts as 0. Passing the last index found plus one moves on to the next
    // match.
    for (int i = from < 0 ? 0 : from; i < static_cast<int>(entries.size()); ++i) {
        if (entries[i].op() == op && (!filter || filter(entries[i])))
            return i;
    }
    return -1;
}

int countEntries(const LogEntries& entries, const std::string& op)
{
    int count = 0;
    for (const LogEntry& entry : entries)
        count += entry.op() == op ? 1 : 0;
    return count;
}

} // namespace tideglass::testing
