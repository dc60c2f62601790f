#pragma once
// Reading the test log back: one flat JSON object per line, values kept as
// their JSON text so that arrays and strings compare exactly.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tideglass::testing {

struct LogEntry {
    std::map<std::string, std::string> values; // key -> JSON text of the value

    std::string op() const { return text("op"); }
    bool has(const std::string& key) const { return values.count(key) != 0; }
    // The JSON text of a value, or "" when the key is absent.
    std::string json(const std::string& key) const;
    // A string value, unescaped.
    std::string text(const std::string& key) const;
    long long number(const std::string& key) const;
};

// A log file in the temporary folder, named to the test engine through the
// log variable while the object lives; removed at the end.
class TestLog {
public:
    TestLog();
    ~TestLog();
    TestLog(const TestLog&) = delete;
    TestLog& operator=(const TestLog&) = delete;

    const std::wstring& path() const { return path_; }
    std::vector<LogEntry> entries() const;

private:
    std::wstring path_;
};

using LogEntries = std::vector<LogEntry>;

// Index of the first entry at or after `from` with that op (and passing the
// filter), or -1.
int findEntry(const LogEntries& entries, const std::string& op, int from = 0,
              const std::function<bool(const LogEntry&)>& filter = {});
int countEntries(const LogEntries& entries, const std::string& op);

} // namespace tideglass::testing
