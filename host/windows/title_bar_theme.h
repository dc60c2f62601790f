#pragma once

#include <optional>

#include <windows.h>

namespace tideglass {

// The title bar's dark-mode flag from the system's app theme:
// TRUE when apps use the dark theme (AppsUseLightTheme is 0), FALSE for any
// other value, nothing when the value is missing or not a DWORD.
std::optional<BOOL> titleBarDarkModeFromAppTheme();

// Sets the window's title bar to the app theme's mode; leaves it alone when
// the theme cannot be read.
void applyTitleBarTheme(HWND window);

} // namespace tideglass
