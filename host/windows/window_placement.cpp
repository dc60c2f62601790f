/*
 * Saves a window's normal rectangle and maximised flag as one binary registry value under the
 * current user, and reads it back fitted to a present monitor. Anything unreadable, of the wrong
 * size or without area loads as nothing, so the caller keeps its own default placement.
 */
#include "window_placement.h"

#include <algorithm>
#include <cstdint>

namespace tideglass {
namespace {

constexpr const wchar_t* kValueName = L"placement";

// The value as stored: fixed-size fields, so that a value of another size is
// recognisably not ours.
struct StoredPlacement {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
    std::int32_t maximized;
};

LONG width(const RECT& rectangle)
{
    return rectangle.right - rectangle.left;
}

LONG height(const RECT& rectangle)
{
    return rectangle.bottom - rectangle.top;
}

} // namespace

// Shrinks first, then moves. A rectangle from 1800 to 2600 in an area from 0 to 1920 keeps its
// width of 800, and its left edge is clamped to 1120. Shrinking first also keeps the upper bound
// from falling below the lower one, which std::clamp requires.
RECT fittedInto(const RECT& rectangle, const RECT& area)
{
    const LONG fittedWidth = std::min(width(rectangle), width(area));
    const LONG fittedHeight = std::min(height(rectangle), height(area));
    const LONG left = std::clamp(rectangle.left, area.left, area.right - fittedWidth);
    const LONG top = std::clamp(rectangle.top, area.top, area.bottom - fittedHeight);
    return RECT{left, top, left + fittedWidth, top + fittedHeight};
}

WindowPlacementStore::WindowPlacementStore(std::wstring settingsKey) : key_(std::move(settingsKey) + L"\\window") {}

std::optional<WindowPlacement> WindowPlacementStore::load() const
{
    StoredPlacement stored{};
    DWORD size = sizeof stored;
    // A larger value fails the call itself; a shorter one succeeds, and only the size comparison
    // rejects it.
    if (RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), kValueName, RRF_RT_REG_BINARY, nullptr, &stored, &size) !=
            ERROR_SUCCESS ||
        size != sizeof stored)
        return std::nullopt;
    const RECT normal{stored.left, stored.top, stored.right, stored.bottom};
    // fittedInto would pass a zero or negative width through unchanged, so such rectangles stop
    // here.
    if (width(normal) <= 0 || height(normal) <= 0)
        return std::nullopt;

    // Screens come and go between runs: the window goes onto the one nearest
    // to where it was, whole.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&normal, MONITOR_DEFAULTTONEAREST), &monitor))
        return std::nullopt;
    return WindowPlacement{fittedInto(normal, monitor.rcWork), stored.maximized != 0};
}

bool WindowPlacementStore::save(HWND window) const
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(window, &placement))
        return false;
    // Windows keeps this rectangle while the window is maximised, so the size to restore to is not
    // lost.
    const RECT& normal = placement.rcNormalPosition;
    const StoredPlacement stored{normal.left, normal.top, normal.right, normal.bottom,
                                 placement.showCmd == SW_SHOWMAXIMIZED ? 1 : 0};
    return RegSetKeyValueW(HKEY_CURRENT_USER, key_.c_str(), kValueName, REG_BINARY, &stored, sizeof stored) ==
           ERROR_SUCCESS;
}

} // namespace tideglass
