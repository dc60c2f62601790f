// The top-level window's place between runs: saved when it is closed, put
// back (maximised too) when it is next created, and fitted onto the screens
// that are there now.

#include "check.h"
#include "win32_window.h"
#include "window_placement.h"

#include <vector>

using namespace tideglass;
using namespace tideglass::testing;

namespace {

// A key of the test's own, so that the application's settings stay as they are.
constexpr const wchar_t* kTestKey = L"Software\\Tideglass\\WindowPlacementTest";

std::vector<long> values(const RECT& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

RECT normalRect(HWND window)
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(window, &placement);
    return placement.rcNormalPosition;
}

RECT primaryWorkArea()
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor.rcWork;
}

void forgetEverything()
{
    RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey);
}

// Closes it as the user does, through WM_CLOSE.
void closeLikeTheUser(Win32Window& window)
{
    SendMessageW(window.windowHandle(), WM_CLOSE, 0, 0);
}

void fittedIntoMovesAndShrinksOnlyWhatDoesNotFit()
{
    const RECT area{0, 0, 1920, 1040};
    struct Case {
        RECT rectangle;
        RECT expected;
    };
    const Case cases[] = {
        {{100, 100, 900, 700}, {100, 100, 900, 700}},        // inside: as it is
        {{1500, 100, 2300, 700}, {1120, 100, 1920, 700}},    // off the right: moved in
        {{-400, -50, 400, 550}, {0, 0, 800, 600}},           // off the top left: moved in
        {{5000, 5000, 5800, 5600}, {1120, 440, 1920, 1040}}, // far away: into the corner
        {{-10, 0, 2500, 1200}, {0, 0, 1920, 1040}},          // larger than the area: cut to it
    };
    for (const Case& c : cases)
        CHECK_EQ(values(fittedInto(c.rectangle, area)), values(c.expected));
}

void nothingSavedGivesNothing()
{
    forgetEverything();
    CHECK(!WindowPlacementStore(kTestKey).load());

    // A value that is not ours (another size) counts as nothing.
    const char junk[3] = {1, 2, 3};
    REQUIRE(RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kTestKey) + L"\\window").c_str(), L"placement", REG_BINARY,
                            junk, sizeof junk) == ERROR_SUCCESS);
    CHECK(!WindowPlacementStore(kTestKey).load());
    forgetEverything();
}

void theWindowComesBackWhereItWasClosed()
{
    forgetEverything();
    const RECT work = primaryWorkArea();
    const RECT moved{work.left + 200, work.top + 150, work.left + 1100, work.top + 750};
    {
        Win32Window window;
        window.rememberPlacement(WindowPlacementStore(kTestKey));
        REQUIRE(window.create(L"placement", {10, 10}, {1280, 720}));
        window.show();
        SetWindowPos(window.windowHandle(), nullptr, moved.left, moved.top, moved.right - moved.left,
                     moved.bottom - moved.top, SWP_NOZORDER | SWP_NOACTIVATE);
        closeLikeTheUser(window);
        CHECK(window.windowHandle() == nullptr);
    }
    {
        Win32Window window;
        window.rememberPlacement(WindowPlacementStore(kTestKey));
        REQUIRE(window.create(L"placement", {10, 10}, {1280, 720}));
        CHECK_EQ(values(normalRect(window.windowHandle())), values(moved));
        window.show();
        CHECK(!IsZoomed(window.windowHandle()));

        // Maximised when closed: maximised when shown again, with the same
        // rectangle to go back to.
        ShowWindow(window.windowHandle(), SW_MAXIMIZE);
        closeLikeTheUser(window);
    }
    {
        Win32Window window;
        window.rememberPlacement(WindowPlacementStore(kTestKey));
        REQUIRE(window.create(L"placement", {10, 10}, {1280, 720}));
        window.show();
        CHECK(IsZoomed(window.windowHandle()));
        CHECK_EQ(values(normalRect(window.windowHandle())), values(moved));
        window.destroy();
    }
    forgetEverything();
}

// Saved on a screen that is gone: the window comes back whole on one that is there.
void aPlaceOffEveryScreenIsBroughtBack()
{
    forgetEverything();
    const RECT work = primaryWorkArea();
    {
        Win32Window window;
        window.rememberPlacement(WindowPlacementStore(kTestKey));
        REQUIRE(window.create(L"placement", {10, 10}, {1280, 720}));
        window.show();
        SetWindowPos(window.windowHandle(), nullptr, work.right + 5000, work.top + 100, 800, 600,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        closeLikeTheUser(window);
    }
    const std::optional<WindowPlacement> loaded = WindowPlacementStore(kTestKey).load();
    REQUIRE(loaded.has_value());
    CHECK_EQ(loaded->normal.right - loaded->normal.left, 800L);
    CHECK_EQ(loaded->normal.bottom - loaded->normal.top, 600L);
    CHECK(loaded->normal.left >= work.left && loaded->normal.right <= work.right);
    CHECK(loaded->normal.top >= work.top && loaded->normal.bottom <= work.bottom);
    forgetEverything();
}

} // namespace

int main(int argc, char** argv)
{
    return runTestCases(argc, argv,
                        {
                            {"fitted_into_moves_and_shrinks_only_what_does_not_fit",
                             fittedIntoMovesAndShrinksOnlyWhatDoesNotFit},
                            {"nothing_saved_gives_nothing", nothingSavedGivesNothing},
                            {"the_window_comes_back_where_it_was_closed", theWindowComesBackWhereItWasClosed},
                            {"a_place_off_every_screen_is_brought_back", aPlaceOffEveryScreenIsBroughtBack},
                        });
}
