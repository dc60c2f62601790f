#pragma once
// A small test harness for the programs that run under Wine: named cases,
// checks that report and go on, and REQUIRE that ends the case.

#include <initializer_list>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace tideglass::testing {

struct TestCase {
    const char* name;
    void (*run)();
};

// Runs the case named by the first argument, or every case without one.
// Returns 0 when every check held. With --list, prints the cases' names, one
// a line (ctest makes its tests from them).
int runTestCases(int argc, char** argv, std::initializer_list<TestCase> cases);

void reportFailure(const char* file, int line, const std::string& message);

// Thrown by REQUIRE; ends the current case, which counts as failed.
struct CaseAborted {};

template <typename T>
struct IsVector : std::false_type {
};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {
};

template <typename T>
std::string describe(const T& value)
{
    std::ostringstream out;
    if constexpr (std::is_convertible_v<T, std::string>) {
        out << '"' << std::string(value) << '"';
    } else if constexpr (std::is_same_v<T, bool>) {
        out << (value ? "true" : "false");
    } else if constexpr (IsVector<T>::value) {
        out << '[';
        for (size_t i = 0; i < value.size(); ++i)
            out << (i ? ", " : "") << describe(value[i]);
        out << ']';
    } else {
        out << value;
    }
    return out.str();
}

template <typename Actual, typename Expected>
bool checkEqual(const Actual& actual, const Expected& expected, const char* actualText, const char* file, int line,
                const std::string& context)
{
    if (actual == expected)
        return true;
    reportFailure(file, line,
                  std::string(actualText) + " is " + describe(actual) + ", expected " + describe(expected) +
                      (context.empty() ? "" : " [" + context + "]"));
    return false;
}

// Names the table row that the checks of the current scope belong to.
class CaseContext {
public:
    explicit CaseContext(std::string label);
    ~CaseContext();
    static std::string current();

private:
    std::string previous_;
};

} // namespace tideglass::testing

#define CHECK(condition)                                                                                               \
  ((condition)                                                                                                         \
       ? true                                                                                                          \
       : (::tideglass::testing::reportFailure(__FILE__, __LINE__,                                                      \
                                              std::string("CHECK(" #condition ")") +                                   \
                                                  (::tideglass::testing::CaseContext::current().empty()                \
                                                       ? ""                                                            \
                                                       : " [" + ::tideglass::testing::CaseContext::current() + "]")),  \
          false))

#define CHECK_EQ(actual, expected)                                                                                     \
  ::tideglass::testing::checkEqual((actual), (expected), #actual, __FILE__, __LINE__,                                  \
                                   ::tideglass::testing::CaseContext::current())

#define REQUIRE(condition)                                                                                             \
  do {                                                                                                                 \
    if (!CHECK(condition))                                                                                             \
      throw ::tideglass::testing::CaseAborted{};                                                                       \
  } while (false)
