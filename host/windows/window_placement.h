#pragma once
// The top-level window's place between runs: its normal rectangle (in the
// coordinates that GetWindowPlacement uses) and whether it was maximised,
// kept in the registry beside the application's own settings.

#include <optional>
#include <string>

#include <windows.h>

namespace tideglass {

// Where the application's settings live, under HKEY_CURRENT_USER.
inline constexpr const wchar_t* kSettingsRegistryKey = L"Software\\Tideglass\\Tideglass";

struct WindowPlacement {
    RECT normal;
    bool maximized;
};

class WindowPlacementStore {
public:
    // The registry key under HKEY_CURRENT_USER whose subkey "window" holds it.
    explicit WindowPlacementStore(std::wstring settingsKey = kSettingsRegistryKey);

    // What was saved, moved and cut to fit the monitor nearest to it now;
    // none when nothing (or something unreadable) was saved.
    std::optional<WindowPlacement> load() const;
    // Saves the window's normal rectangle and state; false when the
    // registry refuses.
    bool save(HWND window) const;

private:
    std::wstring key_;
};

// The rectangle moved, and if need be shrunk, to lie inside the area.
RECT fittedInto(const RECT& rectangle, const RECT& area);

} // namespace tideglass
