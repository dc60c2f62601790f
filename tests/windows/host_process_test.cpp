// Runs the real tideglass.exe against the test engine and checks, from the
// engine's log and the host's recorded system calls, what a user would see:
// geometry, arguments, start-up and shutdown order, title bar, exit codes.

#include "check.h"
#include "host_process.h"
#include "test_engine_protocol.h"
#include "test_log.h"
#include "user_registry_value.h"
#include "wait.h"

#include <cstdint>
#include <optional>

#include <objbase.h>

using namespace tideglass::testing;

namespace {

constexpr DWORD kStartTimeoutMs = 30000;
constexpr DWORD kExitTimeoutMs = 15000;
constexpr UINT kWmDestroy = WM_DESTROY;
constexpr UINT kWmClose = WM_CLOSE;

// One run of the host with a log of its own.
class HostRun {
public:
    explicit HostRun(const std::wstring& arguments = L"", HostProcess::Start start = HostProcess::Start::normally)
        : process_(arguments, start)
    {
        REQUIRE(process_.started());
    }

    LogEntries entries() const { return log_.entries(); }

    // Waits until an entry with that op (passing the filter) is in the log.
    void waitFor(const std::string& op, const std::function<bool(const LogEntry&)>& filter = {})
    {
        const bool found = pumpMessagesUntil(
            [&] {
                process_.continueDebugEvents();
                return findEntry(log_.entries(), op, 0, filter) >= 0;
            },
            kStartTimeoutMs);
        if (!found) {
            reportFailure(__FILE__, __LINE__,
                          "no \"" + op + "\" in the log; standard error: " + process_.standardError());
            throw CaseAborted{};
        }
    }

    HWND window() const
    {
        const LogEntries log = entries();
        const int created = findEntry(log, "hostCreateWindow");
        return created < 0 ? nullptr : reinterpret_cast<HWND>(static_cast<intptr_t>(log[created].number("window")));
    }

    LRESULT send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const
    {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(window(), message, wparam, lparam, SMTO_NORMAL, kExitTimeoutMs, &result);
        return static_cast<LRESULT>(result);
    }

    // Closes the window as a user does and returns the exit code.
    DWORD close()
    {
        PostMessageW(window(), WM_CLOSE, 0, 0);
        REQUIRE(process_.waitForExit(kExitTimeoutMs));
        return process_.exitCode();
    }

    HostProcess& process() { return process_; }

private:
    TestLog log_; // first: it names the log to the process started next
    HostProcess process_;
};

// An entry expected in the log: its op and, optionally, one value's JSON text.
struct Step {
    Step(std::string op, std::string key = {}, std::string json = {})
        : op(std::move(op)), key(std::move(key)), json(std::move(json))
    {
    }

    std::string op;
    std::string key;
    std::string json;

    bool matches(const LogEntry& entry) const { return key.empty() || entry.json(key) == json; }
    std::string describe() const { return op + (key.empty() ? "" : " " + key + "=" + json); }
};

// Checks that the steps appear in the log in this order (other entries may
// come between them).
void checkInOrder(const LogEntries& log, const std::vector<Step>& steps)
{
    int position = 0;
    for (const Step& step : steps) {
        const int found = findEntry(log, step.op, position, [&](const LogEntry& e) { return step.matches(e); });
        if (!CHECK(found >= 0)) {
            reportFailure(__FILE__, __LINE__, "missing or out of order: " + step.describe());
            return;
        }
        position = found + 1;
    }
}

int indexOfPlugin(const LogEntries& log, const std::string& op, const std::string& key, const char* plugin)
{
    return findEntry(log, op, 0, [&](const LogEntry& e) { return e.text(key) == plugin; });
}

// The index of the last entry with that op, or -1.
int lastEntry(const LogEntries& log, const std::string& op)
{
    int last = -1;
    for (int i = findEntry(log, op); i >= 0; i = findEntry(log, op, i + 1))
        last = i;
    return last;
}

void startsUpAndShutsDownInOrder()
{
    HostRun run;
    run.waitFor("windowShown");
    // A resize makes the engine present more frames after the first one.
    SetWindowPos(run.window(), nullptr, 0, 0, 1000, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    run.waitFor("framePresented", [](const LogEntry& e) { return e.number("frame") >= 2; });
    run.send(WM_FONTCHANGE);
    CHECK_EQ(run.close(), 0ul);

    const LogEntries log = run.entries();
    checkInOrder(log, {
                          {"hostComInitialize", "flags", std::to_string(COINIT_APARTMENTTHREADED)},
                          {"hostCreateWindow"},
                          {"engineCreate"},
                          {"viewControllerCreate", "failed", "false"},
                          {"getView"},
                          {"pluginRegister", "plugin", "\"video_libs\""},
                          {"pluginRegister", "plugin", "\"video_output\""},
                          {"pluginRegister", "plugin", "\"system_volume\""},
                          {"getNativeWindow"},
                          {"viewFocused"},
                          {"setNextFrameCallback"},
                          {"forceRedraw"},
                          {"framePresented", "windowVisible", "false"},
                          {"nextFrameCallback"},
                          {"hostShowWindow", "command", std::to_string(SW_SHOWNORMAL)},
                          {"windowShown"},
                          {"framePresented", "windowVisible", "true"},
                          {"reloadSystemFonts"},
                          {"closeRequested", "asks", "false"},
                          {"topLevelMessage", "message", std::to_string(kWmDestroy)},
                          {"viewControllerDestroy"},
                          {"hostPostQuitMessage", "exitCode", "0"},
                          {"hostMessageLoopEnded"},
                          {"hostComUninitialize"},
                      });
    CHECK_EQ(log[findEntry(log, "hostComInitialize")].json("reservedNull"), std::string("true"));

    // The window class: redrawn whole on resizing, the executable's icon, the arrow.
    const LogEntry& view = log[findEntry(log, "viewControllerCreate")];
    CHECK_EQ(view.number("classStyle"), static_cast<long long>(CS_HREDRAW | CS_VREDRAW));
    CHECK_EQ(view.json("classIcon"), std::string("true"));
    CHECK_EQ(view.json("classArrowCursor"), std::string("true"));

    // Shown once, by the one callback, although frames went on.
    CHECK_EQ(countEntries(log, "setNextFrameCallback"), 1);
    CHECK_EQ(countEntries(log, "hostShowWindow"), 1);
    CHECK_EQ(countEntries(log, "hostPostQuitMessage"), 1);
    CHECK_EQ(countEntries(log, "reloadSystemFonts"), 1);

    // The module's entry runs once every plug-in is registered.
    CHECK(findEntry(log, "appEntry") > indexOfPlugin(log, "pluginRegister", "plugin", "system_volume"));

    // Each plug-in registers through the registrar handed out under its name.
    for (const char* plugin : {"video_libs", "video_output", "system_volume"}) {
        CaseContext context(plugin);
        const int registrar = indexOfPlugin(log, "getPluginRegistrar", "name", plugin);
        const int registered = indexOfPlugin(log, "pluginRegister", "plugin", plugin);
        REQUIRE(registrar >= 0 && registered >= 0);
        CHECK_EQ(log[registered].json("registrar"), log[registrar].json("registrar"));
    }

    // The view followed the resize to fill the new client area.
    const int resized = lastEntry(log, "viewResized");
    REQUIRE(resized >= 0);
    CHECK_EQ(log[resized].json("view"), log[resized].json("parentClient"));
}

void aConsoleOpensOnlyUnderADebuggerWithoutOne()
{
    struct Row {
        const char* label;
        bool parentHasConsole;
        HostProcess::Start start;
        int consolesOpened;
    };
    // This console program's own console is what the host attaches to, so the
    // rows that need it come first: it is given up on the way.
    const Row rows[] = {
        {"parent's console", true, HostProcess::Start::normally, 0},
        {"parent's console, under a debugger", true, HostProcess::Start::underThisDebugger, 0},
        {"no console", false, HostProcess::Start::normally, 0},
        {"no console, under a debugger", false, HostProcess::Start::underThisDebugger, 1},
    };
    for (const Row& row : rows) {
        CaseContext context(row.label);
        if (!row.parentHasConsole)
            FreeConsole();
        HostRun run(L"", row.start);
        run.waitFor("windowShown");
        CHECK_EQ(run.close(), 0ul);
        // The engine's streams are re-synchronised only after the host opened its own console.
        CHECK_EQ(countEntries(run.entries(), "resyncOutputStreams"), row.consolesOpened);
    }
}

void argumentsReachTheAppModule()
{
    struct Row {
        const char* label;
        std::wstring commandLineTail;
        int count;
        std::string json; // the list as the engine and the module receive it
    };
    const Row rows[] = {
        {"none", L"", 0, "null"},
        {"quoted argument with a space", L" one \"two words\"", 2, R"(["one","two words"])"},
        {"empty argument keeps its place", L" first \"\" last", 3, R"(["first","","last"])"},
        {"non-ASCII text", L" h\u00e9llo \u65e5\u672c \U0001F30A", 3,
         "[\"h\u00e9llo\",\"\u65e5\u672c\",\"\U0001F30A\"]"},
        {"unpaired surrogates become empty",
         L" before \xD800 mid x\xDC00"
         L"y after",
         5, R"(["before","","mid","","after"])"},
    };
    for (const Row& row : rows) {
        CaseContext context(row.label);
        HostRun run(row.commandLineTail);
        run.waitFor("appEntry");
        CHECK_EQ(run.close(), 0ul);

        const LogEntries log = run.entries();
        const LogEntry& engine = log[findEntry(log, "engineCreate")];
        CHECK_EQ(engine.number("argumentCount"), static_cast<long long>(row.count));
        CHECK_EQ(engine.json("arguments"), row.json); // no array at all when there are none
        const LogEntry& app = log[findEntry(log, "appEntry")];
        CHECK_EQ(app.json("arguments"), row.json);
    }
}

void windowGeometryFollowsTheMonitorDpi()
{
    struct Row {
        DWORD dpi;
        int x, y, width, height;
    };
    const Row rows[] = {
        {96, 10, 10, 1280, 720},
        {120, 12, 12, 1600, 900}, // 12.5 truncated
        {144, 15, 15, 1920, 1080},
    };
    UserRegistryValue logPixels(kDesktopKey, L"LogPixels");
    for (const Row& row : rows) {
        CaseContext context(std::to_string(row.dpi) + " dpi");
        setLogPixels(logPixels, row.dpi);
        HostRun run;
        run.waitFor("windowShown");
        CHECK_EQ(run.close(), 0ul);

        const LogEntries log = run.entries();
        const std::string rect = "[" + std::to_string(row.x) + "," + std::to_string(row.y) + "," +
                                 std::to_string(row.width) + "," + std::to_string(row.height) + "]";
        CHECK_EQ(log[findEntry(log, "monitorDpi")].number("dpi"), static_cast<long long>(row.dpi));
        const LogEntry& created = log[findEntry(log, "hostCreateWindow")];
        CHECK_EQ(created.text("title"), std::string("Orvik: 4k - wallpaper"));
        CHECK_EQ(created.number("style"), static_cast<long long>(WS_OVERLAPPEDWINDOW)); // hidden: no WS_VISIBLE
        CHECK_EQ(created.number("exStyle"), 0ll);

        // The view is created at the client area's size of the window at that rectangle.
        const LogEntry& view = log[findEntry(log, "viewControllerCreate")];
        CHECK_EQ(view.json("window"), rect);
        CHECK_EQ(view.json("client"), "[0,0," + view.json("width") + "," + view.json("height") + "]");

        // Shown where it was created, with the view filling the client area.
        const LogEntry& shown = log[findEntry(log, "windowShown")];
        CHECK_EQ(shown.json("window"), rect);
        CHECK_EQ(shown.json("view"), shown.json("client"));
    }
}

std::vector<long> clientSize(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    return {client.right - client.left, client.bottom - client.top};
}

void windowKeepsItsSmallestClientSize()
{
    struct Row {
        DWORD dpi;
        long width, height; // the smallest client area: 720 x 480 at that DPI
    };
    const Row rows[] = {
        {96, 720, 480},
        {120, 900, 600},
        {144, 1080, 720},
    };
    UserRegistryValue logPixels(kDesktopKey, L"LogPixels");
    for (const Row& row : rows) {
        CaseContext context(std::to_string(row.dpi) + " dpi");
        setLogPixels(logPixels, row.dpi);
        HostRun run;
        run.waitFor("windowShown");
        const HWND window = run.window();
        RECT shown{};
        GetWindowRect(window, &shown);
        const long shownClientWidth = clientSize(window)[0];

        // Asked for far less, the window stops at the smallest client area.
        SetWindowPos(window, nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        CHECK_EQ(clientSize(window), (std::vector<long>{row.width, row.height}));

        // Only the dimension that is too small is held; the other one follows.
        MoveWindow(window, shown.left, shown.top, shown.right - shown.left, 100, TRUE);
        CHECK_EQ(clientSize(window), (std::vector<long>{shownClientWidth, row.height}));
        CHECK_EQ(run.close(), 0ul);

        // The engine's view followed down to that size.
        const LogEntries log = run.entries();
        const int resized = lastEntry(log, "viewResized");
        REQUIRE(resized >= 0);
        CHECK_EQ(log[resized].json("view"),
                 "[0,0," + std::to_string(shownClientWidth) + "," + std::to_string(row.height) + "]");
    }
}

void firstFrameBeforeTheCallbackStillShowsTheWindow()
{
    ScopedEnvironmentVariable earlyFrame(kEarlyFrameVariable, L"1");
    HostRun run;
    run.waitFor("windowShown");
    CHECK_EQ(run.close(), 0ul);

    const LogEntries log = run.entries();
    checkInOrder(log, {
                          {"framePresented", "frame", "1"},
                          {"setNextFrameCallback"},
                          {"forceRedraw"},
                          {"framePresented", "frame", "2"},
                          {"nextFrameCallback", "frame", "2"},
                          {"hostShowWindow"},
                      });
    CHECK_EQ(countEntries(log, "hostShowWindow"), 1);
}

void viewCreationFailureEndsWithExitCode1()
{
    ScopedEnvironmentVariable failView(kFailViewVariable, L"1");
    HostRun run;
    REQUIRE(run.process().waitForExit(kStartTimeoutMs));
    CHECK_EQ(run.process().exitCode(), 1ul);

    std::string error = run.process().standardError();
    std::erase(error, '\r');
    CHECK_EQ(error, std::string("Failed to create view controller.\n"));

    const LogEntries log = run.entries();
    CHECK(findEntry(log, "viewControllerCreate", 0, [](const LogEntry& e) { return e.json("failed") == "true"; }) >= 0);
    CHECK_EQ(countEntries(log, "hostShowWindow"), 0);
    CHECK_EQ(countEntries(log, "appEntry"), 0);
    CHECK_EQ(countEntries(log, "hostMessageLoopEnded"), 0); // no loop ran
    CHECK_EQ(countEntries(log, "hostComUninitialize"), 0);
}

constexpr long long kDarkModeAttribute = 20;

// The title-bar attribute calls the host made, as (value) in order.
std::vector<long long> darkModeCalls(const LogEntries& log, long long window)
{
    std::vector<long long> values;
    for (const LogEntry& entry : log) {
        if (entry.op() != "hostSetWindowAttribute")
            continue;
        CHECK_EQ(entry.number("window"), window);
        CHECK_EQ(entry.number("attribute"), kDarkModeAttribute);
        CHECK_EQ(entry.number("size"), 4ll);
        values.push_back(entry.number("value"));
    }
    return values;
}

void titleBarFollowsTheAppTheme()
{
    struct Row {
        const char* label;
        std::optional<DWORD> appsUseLightTheme;
        std::vector<long long> darkModeCalls;
    };
    const Row rows[] = {
        {"dark app theme", 0, {TRUE}},
        {"light app theme", 1, {FALSE}},
        {"any other value is light", 2, {FALSE}},
        {"no theme value", std::nullopt, {}},
    };
    UserRegistryValue theme(kPersonalizeKey, L"AppsUseLightTheme");
    for (const Row& row : rows) {
        CaseContext context(row.label);
        if (row.appsUseLightTheme)
            theme.setDword(*row.appsUseLightTheme);
        else
            theme.remove();
        HostRun run;
        run.waitFor("windowShown");
        CHECK_EQ(run.close(), 0ul);

        const LogEntries log = run.entries();
        const LogEntry& created = log[findEntry(log, "hostCreateWindow")];
        CHECK_EQ(darkModeCalls(log, created.number("window")), row.darkModeCalls);
        if (!row.darkModeCalls.empty()) // applied before the engine is made
            CHECK(findEntry(log, "hostSetWindowAttribute") < findEntry(log, "engineCreate"));
    }
}

void titleBarFollowsAThemeChange()
{
    UserRegistryValue theme(kPersonalizeKey, L"AppsUseLightTheme");
    theme.setDword(1);
    HostRun run;
    run.waitFor("windowShown");

    // Wine never sends the change notification; the test does, as Windows would.
    theme.setDword(0);
    run.send(WM_DWMCOLORIZATIONCOLORCHANGED);
    theme.remove();
    run.send(WM_DWMCOLORIZATIONCOLORCHANGED); // unreadable: the title bar keeps its mode
    theme.setDword(1);
    run.send(WM_DWMCOLORIZATIONCOLORCHANGED);
    CHECK_EQ(run.close(), 0ul);

    const LogEntries log = run.entries();
    const std::vector<long long> expected{FALSE, TRUE, FALSE};
    CHECK_EQ(darkModeCalls(log, log[findEntry(log, "hostCreateWindow")].number("window")), expected);
}

// The window's size as the host saved it when it closed: width and height,
// none while nothing is saved.
std::vector<long> savedWindowSize()
{
    std::int32_t stored[5]{};
    DWORD size = sizeof stored;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Tideglass\\Tideglass\\window", L"placement", RRF_RT_REG_BINARY,
                     nullptr, stored, &size) != ERROR_SUCCESS ||
        size != sizeof stored)
        return {};
    return {long(stored[2] - stored[0]), long(stored[3] - stored[1])};
}

std::vector<long> windowSize(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// While the engine asks the user, a close leaves the window open and its
// place unsaved, however often it comes. Once the user agrees, the window
// closes without asking again, and its place at that moment is saved.
void closeWaitsUntilTheEngineAgrees()
{
    ScopedEnvironmentVariable asks(kAskBeforeCloseVariable, L"1");
    HostRun run;
    run.waitFor("windowShown");
    const HWND window = run.window();
    run.send(WM_CLOSE);
    run.send(WM_CLOSE);
    CHECK(IsWindowVisible(window) != FALSE);
    CHECK_EQ(countEntries(run.entries(), "closeRequested"), 2);
    CHECK_EQ(countEntries(run.entries(), "viewControllerDestroy"), 0);
    CHECK(savedWindowSize().empty());

    // Resized while the question is open: the place saved is this one.
    SetWindowPos(window, nullptr, 0, 0, 900, 640, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const std::vector<long> size = windowSize(window);
    run.send(kAgreeToCloseMessage);
    REQUIRE(run.process().waitForExit(kExitTimeoutMs));
    CHECK_EQ(run.process().exitCode(), 0ul);

    const LogEntries log = run.entries();
    checkInOrder(log, {
                          {"topLevelMessage", "message", std::to_string(kWmClose)},
                          {"closeRequested", "asks", "true"},
                          {"topLevelMessage", "message", std::to_string(kWmClose)},
                          {"closeRequested", "asks", "true"},
                          {"closeAgreed"},
                          {"closeApprovedCallback", "pending", "true"},
                          {"topLevelMessage", "message", std::to_string(kWmClose)},
                          {"topLevelMessage", "message", std::to_string(kWmDestroy)},
                          {"viewControllerDestroy"},
                          {"hostPostQuitMessage", "exitCode", "0"},
                      });
    CHECK_EQ(countEntries(log, "closeRequested"), 2);
    CHECK_EQ(savedWindowSize(), size);
}

} // namespace

int main(int argc, char** argv)
{
    return runTestCases(
        argc, argv,
        {
            {"starts_up_and_shuts_down_in_order", startsUpAndShutsDownInOrder},
            {"a_console_opens_only_under_a_debugger_without_one", aConsoleOpensOnlyUnderADebuggerWithoutOne},
            {"arguments_reach_the_app_module", argumentsReachTheAppModule},
            {"window_geometry_follows_the_monitor_dpi", windowGeometryFollowsTheMonitorDpi},
            {"window_keeps_its_smallest_client_size", windowKeepsItsSmallestClientSize},
            {"first_frame_before_the_callback_still_shows_the_window", firstFrameBeforeTheCallbackStillShowsTheWindow},
            {"view_creation_failure_ends_with_exit_code_1", viewCreationFailureEndsWithExitCode1},
            {"title_bar_follows_the_app_theme", titleBarFollowsTheAppTheme},
            {"title_bar_follows_a_theme_change", titleBarFollowsAThemeChange},
            {"close_waits_until_the_engine_agrees", closeWaitsUntilTheEngineAgrees},
        });
}
