/*
 * Builds a JSON object as text, member by member, and appends it to a log file. The constructor
 * opens the object with its op member, so each later member can begin with a comma, which key puts
 * in. The closing brace is added in write, to a copy, so line_ itself stays open.
 */
#include "json_log_line.h"

#include "platform/windows_text.h"
#include "test_engine_protocol.h"

#include <cstdio>

namespace tideglass::testing {
namespace {

std::string quoted(std::string_view value)
{
    std::string out = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

JsonLogLine::JsonLogLine(std::string_view op) : line_("{\"op\":" + quoted(op)) {}

JsonLogLine& JsonLogLine::key(std::string_view name)
{
    line_ += "," + quoted(name) + ":";
    return *this;
}

JsonLogLine& JsonLogLine::text(std::string_view name, std::string_view value)
{
    key(name).line_ += quoted(value);
    return *this;
}

JsonLogLine& JsonLogLine::text(std::string_view name, const wchar_t* value)
{
    if (value == nullptr) {
        key(name).line_ += "null";
        return *this;
    }
    return text(name, utf8FromWide(value));
}

JsonLogLine& JsonLogLine::number(std::string_view name, long long value)
{
    key(name).line_ += std::to_string(value);
    return *this;
}

JsonLogLine& JsonLogLine::handle(std::string_view name, const void* value)
{
    return number(name, static_cast<long long>(reinterpret_cast<intptr_t>(value)));
}

JsonLogLine& JsonLogLine::flag(std::string_view name, bool value)
{
    key(name).line_ += value ? "true" : "false";
    return *this;
}

JsonLogLine& JsonLogLine::rect(std::string_view name, const RECT& value)
{
    // Edges become a position and a size: left 10, top 20, right 110, bottom 70 gives
    // [10,20,100,50].
    key(name).line_ += "[" + std::to_string(value.left) + "," + std::to_string(value.top) + "," +
                       std::to_string(value.right - value.left) + "," + std::to_string(value.bottom - value.top) + "]";
    return *this;
}

JsonLogLine& JsonLogLine::strings(std::string_view name, const char* const* items, int count)
{
    key(name);
    if (items == nullptr) {
        line_ += "null";
        return *this;
    }
    line_ += "[";
    // A null item is written as an empty string; only a null array becomes null.
    for (int i = 0; i < count; ++i)
        line_ += (i ? "," : "") + quoted(items[i] ? items[i] : "");
    line_ += "]";
    return *this;
}

void JsonLogLine::write() const
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(kLogVariable, path, MAX_PATH);
    // From MAX_PATH up the path did not fit, and the result is the size it needs.
    if (length == 0 || length >= MAX_PATH)
        return;
    // Append access puts each write at the file's current end, and the sharing flags let other
    // writers and a reader have the file open meanwhile.
    const HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    // The newline goes out in the same write as the object; TestLog::entries takes it as the sign
    // of a complete line.
    const std::string out = line_ + "}\n";
    DWORD written = 0;
    WriteFile(file, out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
    CloseHandle(file);
}

} // namespace tideglass::testing
