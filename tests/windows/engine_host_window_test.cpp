// The engine view host in this process, against the test engine: what the
// engine's answer to a message does to the window's own handling, and the
// release of the view controller.

#include "check.h"
#include "engine_host_window.h"
#include "host_process.h"
#include "test_engine_protocol.h"
#include "test_log.h"
#include "user_registry_value.h"
#include "wait.h"

#include <functional>
#include <memory>
#include <string>

using namespace tideglass;
using namespace tideglass::testing;

namespace {

// An engine host window, created and shown (at the engine's first frame).
class ShownHostWindow : public EngineHostWindow {
public:
    ShownHostWindow() : EngineHostWindow(EngineProject(L"data"))
    {
        REQUIRE(create(L"host", {10, 10}, {640, 480}));
        // Frames arrive as posted messages, so the window cannot become visible until this thread
        // pumps them.
        REQUIRE(pumpMessagesUntil([this] { return IsWindowVisible(windowHandle()) != FALSE; }));
    }

    // Returns the child window at the top of the Z order, or null when there is none.
    HWND view() const { return GetWindow(windowHandle(), GW_CHILD); }
};

// Converts to the parent's client coordinates, so the result equals clientRect(parent) exactly
// when the view fills the parent's client area.
std::vector<long> viewRect(HWND view)
{
    RECT rect{};
    GetWindowRect(view, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(view), reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

std::vector<long> clientRect(HWND window)
{
    RECT rect{};
    GetClientRect(window, &rect);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// Sends each message twice to one window: first with the engine claiming it, when the window must
// change nothing, then unclaimed, when the change must happen. Each row's prepare step first
// undoes or records the state that the check compares.
void messagesTheEngineHandlesSkipTheWindowsHandling()
{
    // Declared before the window, so the log is destroyed after it.
    TestLog log;
    UserRegistryValue theme(kPersonalizeKey, L"AppsUseLightTheme");
    theme.setDword(0);
    ShownHostWindow window;
    const HWND top = window.windowHandle();
    int resizes = 0;
    // Shared by three steps of the WM_DPICHANGED row: prepare fills it, send passes its address
    // and the check compares against it.
    RECT suggested{};

    struct Row {
        const char* label;
        UINT message;
        std::function<void()> prepare; // sets up what the window's handling would change
        std::function<LRESULT()> send;
        std::function<bool()> windowHandledIt; // the change happened
    };
    const auto sendPlain = [top](UINT message) { return [top, message] { return SendMessageW(top, message, 0, 0); }; };
    const auto countOf = [&log](const char* op) { return countEntries(log.entries(), op); };
    int fontReloads = 0;
    int titleBarUpdates = 0;

    const Row rows[] = {
        {"WM_SIZE keeps the view filling the client area", WM_SIZE,
         [&] {
             // Each pass needs a new width, 680 and then 720. With an unchanged width the view
             // would already fill the client area, and the claimed pass would wrongly look handled
             // by the window.
             ++resizes;
             SetWindowPos(top, nullptr, 0, 0, 640 + 40 * resizes, 480, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
         },
         [&] { return SendMessageW(top, WM_SIZE, SIZE_RESTORED, 0); },
         [&] { return viewRect(window.view()) == clientRect(top); }},
        {"WM_ACTIVATE gives the view the focus", WM_ACTIVATE, [&] { SetFocus(top); },
         [&] { return SendMessageW(top, WM_ACTIVATE, WA_ACTIVE, 0); }, [&] { return GetFocus() == window.view(); }},
        {"WM_DPICHANGED moves the window", WM_DPICHANGED,
         [&] {
             // Starts from the current position, so the target differs from it in both passes,
             // whether or not the previous one moved the window.
             GetWindowRect(top, &suggested);
             OffsetRect(&suggested, 20, 10);
         },
         [&] { return SendMessageW(top, WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested)); },
         [&] {
             RECT now{};
             GetWindowRect(top, &now);
             return EqualRect(&now, &suggested) != FALSE;
         }},
        {"WM_FONTCHANGE reloads the fonts", WM_FONTCHANGE, [&] { fontReloads = countOf("reloadSystemFonts"); },
         sendPlain(WM_FONTCHANGE), [&] { return countOf("reloadSystemFonts") == fontReloads + 1; }},
        {"WM_DWMCOLORIZATIONCOLORCHANGED applies the theme", WM_DWMCOLORIZATIONCOLORCHANGED,
         [&] { titleBarUpdates = countOf("hostSetWindowAttribute"); }, sendPlain(WM_DWMCOLORIZATIONCOLORCHANGED),
         [&] { return countOf("hostSetWindowAttribute") == titleBarUpdates + 1; }},
    };

    for (const Row& row : rows) {
        CaseContext context(row.label);
        for (const bool engineHandles : {true, false}) {
            CaseContext handled(engineHandles ? "handled by the engine" : "left to the window");
            // Set before prepare runs, because SetWindowPos there already sends WM_SIZE. For
            // WM_SIZE the value is "5"; "0" makes the engine claim nothing.
            ScopedEnvironmentVariable handle(kHandleMessageVariable,
                                             engineHandles ? std::to_wstring(row.message).c_str() : L"0");
            row.prepare();
            const LRESULT result = row.send();
            // Only the engine's result is fixed; what the window returns by itself is not checked.
            if (engineHandles)
                CHECK_EQ(result, LRESULT{kHandledMessageResult});
            CHECK_EQ(row.windowHandledIt(), !engineHandles);
        }
    }
}

// Ends the window in three ways and expects one release each time, made after the engine has seen
// WM_DESTROY.
void destroyingReleasesTheViewControllerOnce()
{
    struct Row {
        const char* label;
        std::function<void(std::unique_ptr<ShownHostWindow>&)> end;
    };
    const Row rows[] = {
        {"destroy()", [](auto& window) { window->destroy(); }},
        {"DestroyWindow from outside", [](auto& window) { DestroyWindow(window->windowHandle()); }},
        {"the object destroyed while its window exists", [](auto& window) { window.reset(); }},
    };

    for (const Row& row : rows) {
        CaseContext context(row.label);
        TestLog log;
        auto window = std::make_unique<ShownHostWindow>();
        const HWND top = window->windowHandle();

        row.end(window);
        CHECK(!IsWindow(top));
        // The third row has already destroyed the object, leaving the pointer null.
        if (window)
            CHECK(window->windowHandle() == nullptr);
        // Destroys the object in the first two rows as well, before the log is read, so a second
        // release from its destructor would be counted.
        window.reset();

        // The engine sees the window's WM_DESTROY, then goes, once.
        const LogEntries entries = log.entries();
        CHECK_EQ(countEntries(entries, "viewControllerDestroy"), 1);
        const int destroyMessage = findEntry(entries, "topLevelMessage", 0, [](const LogEntry& entry) {
            return entry.number("message") == WM_DESTROY;
        });
        // Checked separately because a negative index, meaning not found, would pass the order
        // check below.
        CHECK(destroyMessage >= 0);
        CHECK(destroyMessage < findEntry(entries, "viewControllerDestroy"));
    }
}

// The window stays hidden, and closes when asked to.
void failedViewCreationLeavesTheWindowHidden()
{
    TestLog log;
    ScopedEnvironmentVariable failView(kFailViewVariable, L"1");
    {
        // The inner block destroys the object before the log is read, so the zero counts below
        // cover its destructor too.
        EngineHostWindow window{EngineProject(L"data")};
        CHECK(!window.create(L"host", {10, 10}, {640, 480}));
        // A failed create still leaves the window in existence, so its handle can be examined and
        // closed.
        const HWND top = window.windowHandle();
        CHECK(!IsWindowVisible(top));

        // With no engine to ask, a close goes ahead.
        REQUIRE(IsWindow(top));
        SendMessageW(top, WM_CLOSE, 0, 0);
        CHECK(!IsWindow(top));
    }
    const LogEntries entries = log.entries();
    CHECK_EQ(countEntries(entries, "closeRequested"), 0);
    CHECK_EQ(countEntries(entries, "pluginRegister"), 0);
    CHECK_EQ(countEntries(entries, "setNextFrameCallback"), 0);
    CHECK_EQ(countEntries(entries, "hostShowWindow"), 0);
    CHECK_EQ(countEntries(entries, "viewControllerDestroy"), 0); // the engine went with the failed creation
}

} // namespace

int main(int argc, char** argv)
{
    return runTestCases(argc, argv,
                        {
                            {"messages_the_engine_handles_skip_the_windows_handling",
                             messagesTheEngineHandlesSkipTheWindowsHandling},
                            {"destroying_releases_the_view_controller_once", destroyingReleasesTheViewControllerOnce},
                            {"failed_view_creation_leaves_the_window_hidden", failedViewCreationLeavesTheWindowHidden},
                        });
}
