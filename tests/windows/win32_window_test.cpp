// The top-level window base class, in this process: class registration,
// the quit message, DPI changes and the child content.

#include "check.h"
#include "wait.h"
#include "win32_window.h"

#include <functional>
#include <memory>

using namespace tideglass;
using namespace tideglass::testing;

namespace {

// The lookup fails for an unregistered class, so its result alone answers; the structure it fills
// is not read.
bool windowClassRegistered()
{
    WNDCLASSW windowClass;
    return GetClassInfoW(GetModuleHandleW(nullptr), Win32Window::windowClassName, &windowClass) != FALSE;
}

RECT windowRect(HWND window)
{
    // Zeroed first, so a failed call gives an empty rectangle instead of stray values.
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// RECT has no equality operator; as a vector, all four edges compare in one check.
std::vector<long> rectValues(const RECT& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// The child's rectangle in its parent's client coordinates.
std::vector<long> childRect(HWND child)
{
    RECT rect = windowRect(child);
    // The rectangle is passed as two points, its top left and bottom right corners, hence the
    // count of 2.
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rectValues(rect);
}

// Like the engine's view: a child window that waits under the message-only
// parent until it becomes the content.
HWND createLooseChild()
{
    // WS_CHILD needs a parent from the start. The 10 by 10 size is far from any client area used
    // here, so filling one shows.
    return CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// Whether `upper` comes before `lower` in the z-order of top-level windows.
bool isAbove(HWND upper, HWND lower)
{
    // The walk starts at the top and goes down, so whichever window is met first is the higher
    // one. Meeting neither counts as not above.
    for (HWND window = GetTopWindow(nullptr); window != nullptr; window = GetWindow(window, GW_HWNDNEXT)) {
        if (window == upper)
            return true;
        if (window == lower)
            return false;
    }
    return false;
}

// Kept outside the window object, so that the counts can still be read after the object is gone.
struct HookCounts {
    int created = 0;
    int destroying = 0;
    int destroyingWithoutWindow = 0; // ran when the window was already gone
};

// Counts its hooks; like any derived window, it destroys its window in its
// own destructor.
class CountingWindow : public Win32Window {
public:
    explicit CountingWindow(HookCounts& counts) : counts_(counts) {}
    // Once the base destructor runs, virtual calls no longer reach this class, so a window
    // destroyed that late would miss the windowDestroying override below.
    ~CountingWindow() override { destroy(); }

protected:
    bool windowCreated() override
    {
        ++counts_.created;
        return true;
    }
    void windowDestroying() override
    {
        ++counts_.destroying;
        // The hook is expected to run while the handle is still valid, so that a derived class can
        // still use its window there.
        if (!IsWindow(windowHandle()))
            ++counts_.destroyingWithoutWindow;
    }

private:
    HookCounts& counts_;
};

void everyHookRunsOnceHoweverTheWindowEnds()
{
    struct Row {
        const char* label;
        std::function<void(std::unique_ptr<CountingWindow>&)> end;
        int windows; // created by the row
    };
    // Each row ends the first window in its own way. The last does it by creating another, so two
    // windows are created and two destroyed, the second by the reset that follows in the loop.
    const Row rows[] = {
        {"destroy()", [](auto& window) { window->destroy(); }, 1},
        {"DestroyWindow from outside", [](auto& window) { DestroyWindow(window->windowHandle()); }, 1},
        {"WM_CLOSE", [](auto& window) { SendMessageW(window->windowHandle(), WM_CLOSE, 0, 0); }, 1},
        {"the object destroyed while its window exists", [](auto& window) { window.reset(); }, 1},
        {"create again",
         [](auto& window) {
             REQUIRE(window->create(L"again", {10, 10}, {300, 200}));
         },
         2},
    };

    for (const Row& row : rows) {
        CaseContext context(row.label);
        HookCounts counts;
        auto window = std::make_unique<CountingWindow>(counts);
        REQUIRE(window->create(L"hooks", {10, 10}, {300, 200}));
        // Saved now, because ending the window may clear the handle, replace it or delete the
        // object that holds it.
        const HWND first = window->windowHandle();

        row.end(window);
        CHECK(!IsWindow(first));
        // The pointer is null after the row that resets it. Otherwise the handle must have moved
        // on, either to null or to the new window.
        if (window)
            CHECK(window->windowHandle() != first);
        // Ends the window that "create again" leaves open and does nothing when the pointer is
        // already null. The counts are complete only after this.
        window.reset();

        CHECK_EQ(counts.created, row.windows);
        CHECK_EQ(counts.destroying, row.windows);
        CHECK_EQ(counts.destroyingWithoutWindow, 0);
        CHECK(!windowClassRegistered());
    }
}

void windowClassIsRegisteredOnceAndUnregisteredWithTheLastWindow()
{
    // Holds only if the cases run before this one left no window open.
    CHECK(!windowClassRegistered());
    auto first = std::make_unique<Win32Window>();
    auto second = std::make_unique<Win32Window>();
    CHECK(!windowClassRegistered()); // objects alone register nothing

    REQUIRE(first->create(L"first", {10, 10}, {300, 200}));
    CHECK(windowClassRegistered());
    REQUIRE(second->create(L"second", {40, 40}, {300, 200}));

    first.reset();
    CHECK(windowClassRegistered()); // the second window still uses it
    second.reset();
    CHECK(!windowClassRegistered());

    // Registration has to work again after the class was unregistered, not just the first time.
    Win32Window third;
    REQUIRE(third.create(L"third", {10, 10}, {300, 200}));
    CHECK(windowClassRegistered());
}

void createAgainReplacesTheWindow()
{
    Win32Window window;
    REQUIRE(window.create(L"first", {10, 10}, {300, 200}));
    // The object keeps one handle, so the old one is saved here to ask about it after the second
    // create.
    const HWND first = window.windowHandle();
    REQUIRE(window.create(L"second", {10, 10}, {300, 200}));
    CHECK(!IsWindow(first));
    CHECK(IsWindow(window.windowHandle()));
}

void closingPostsTheQuitMessageWhenAsked()
{
    for (const bool quitOnClose : {true, false}) {
        CaseContext context(quitOnClose ? "quit on close" : "no quit on close");
        Win32Window window;
        REQUIRE(window.create(L"closing", {10, 10}, {300, 200}));
        window.setQuitOnClose(quitOnClose);
        DestroyWindow(window.windowHandle());
        CHECK(window.windowHandle() == nullptr);

        MSG quit{};
        // The filter leaves other messages queued. Removing the quit message matters too: left
        // over from the first round, it would make the second, which expects none, fail.
        const bool posted = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
        CHECK_EQ(posted, quitOnClose);
        if (posted)
            CHECK_EQ(quit.wParam, WPARAM{0});
    }
}

void dpiChangeTakesTheSuggestedRectangleWithoutActivating()
{
    // The DPI message goes to the lower window, so that raising or activating it would change what
    // the last two checks see.
    Win32Window below;
    Win32Window above;
    REQUIRE(below.create(L"below", {10, 10}, {400, 300}));
    REQUIRE(above.create(L"above", {60, 60}, {400, 300}));
    below.show();
    above.show();
    // Waits, as the foreground may change only after messages are handled. Without this starting
    // state the later checks would prove nothing.
    REQUIRE(pumpMessagesUntil([&] { return GetForegroundWindow() == above.windowHandle(); }));
    REQUIRE(isAbove(above.windowHandle(), below.windowHandle()));

    // 144 / 96 is 1.5, so 400 by 300 becomes 600 by 450. The position moves as well, which shows
    // that the whole rectangle is taken.
    RECT suggested{200, 150, 200 + 600, 150 + 450}; // as for 144 DPI
    const LRESULT result =
        SendMessageW(below.windowHandle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));

    CHECK_EQ(result, LRESULT{0});
    CHECK_EQ(rectValues(windowRect(below.windowHandle())), rectValues(suggested));
    CHECK(GetForegroundWindow() == above.windowHandle());
    CHECK(isAbove(above.windowHandle(), below.windowHandle()));
}

void sizeAndActivateWithoutChildContentDoNothing()
{
    Win32Window window;
    REQUIRE(window.create(L"empty", {10, 10}, {300, 200}));
    // Clears the focus first, so that the window can have it at the end only if one of the
    // messages gave it.
    SetFocus(nullptr);

    CHECK_EQ(SendMessageW(window.windowHandle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(280, 160)), LRESULT{0});
    // Default processing would give the window itself the focus.
    CHECK_EQ(SendMessageW(window.windowHandle(), WM_ACTIVATE, WA_ACTIVE, 0), LRESULT{0});
    CHECK(GetFocus() != window.windowHandle());
}

void childContentFillsTheClientAreaAndTakesTheFocus()
{
    Win32Window window;
    REQUIRE(window.create(L"content", {10, 10}, {500, 400}));
    window.show();
    const HWND child = createLooseChild();
    REQUIRE(child != nullptr);

    // One call has to reparent, resize and focus the child; the checks follow without pumping
    // messages in between.
    window.setChildContent(child);
    CHECK(GetParent(child) == window.windowHandle());
    CHECK_EQ(childRect(child), rectValues(window.clientArea()));
    CHECK(GetFocus() == child);

    // WM_SIZE keeps it filling the client area.
    SetWindowPos(window.windowHandle(), nullptr, 0, 0, 700, 520, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CHECK_EQ(childRect(child), rectValues(window.clientArea()));
    CHECK(window.clientArea().right > 500); // the resize did happen

    // WM_ACTIVATE gives it the focus back.
    SetFocus(window.windowHandle());
    // The focus must really have left the child, or the last check would pass even if WM_ACTIVATE
    // did nothing.
    REQUIRE(GetFocus() == window.windowHandle());
    CHECK_EQ(SendMessageW(window.windowHandle(), WM_ACTIVATE, WA_ACTIVE, 0), LRESULT{0});
    CHECK(GetFocus() == child);
}

} // namespace

int main(int argc, char** argv)
{
    return runTestCases(
        argc, argv,
        {
            {"window_class_is_registered_once_and_unregistered_with_the_last_window",
             windowClassIsRegisteredOnceAndUnregisteredWithTheLastWindow},
            {"create_again_replaces_the_window", createAgainReplacesTheWindow},
            {"every_hook_runs_once_however_the_window_ends", everyHookRunsOnceHoweverTheWindowEnds},
            {"closing_posts_the_quit_message_when_asked", closingPostsTheQuitMessageWhenAsked},
            {"dpi_change_takes_the_suggested_rectangle_without_activating",
             dpiChangeTakesTheSuggestedRectangleWithoutActivating},
            {"size_and_activate_without_child_content_do_nothing", sizeAndActivateWithoutChildContentDoNothing},
            {"child_content_fills_the_client_area_and_takes_the_focus", childContentFillsTheClientAreaAndTakesTheFocus},
        });
}
