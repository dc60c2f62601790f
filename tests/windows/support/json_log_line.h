#pragma once

#include <string>
#include <string_view>

#include <windows.h>

namespace tideglass::testing {

// Builds one JSON object and appends it as a line to the file named by the
// log variable; nothing is written when the variable is not set.
class JsonLogLine {
public:
    explicit JsonLogLine(std::string_view op);

    JsonLogLine& text(std::string_view key, std::string_view value);
    JsonLogLine& text(std::string_view key, const wchar_t* value);
    JsonLogLine& number(std::string_view key, long long value);
    JsonLogLine& handle(std::string_view key, const void* value);
    JsonLogLine& flag(std::string_view key, bool value);
    // [x, y, width, height]
    JsonLogLine& rect(std::string_view key, const RECT& value);
    // An array of strings, or null when items is null.
    JsonLogLine& strings(std::string_view key, const char* const* items, int count);

    void write() const;

private:
    JsonLogLine& key(std::string_view name);

    std::string line_;
};

} // namespace tideglass::testing
