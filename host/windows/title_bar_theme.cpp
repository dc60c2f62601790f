#include "title_bar_theme.h"

#include <dwmapi.h>

namespace tideglass {
namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE, which the MinGW headers do not name yet.
constexpr DWORD kUseImmersiveDarkModeAttribute = 20;

} // namespace

std::optional<BOOL> titleBarDarkModeFromAppTheme()
{
    DWORD appsUseLightTheme = 0;
    DWORD size = sizeof(appsUseLightTheme);
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &appsUseLightTheme, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return appsUseLightTheme == 0 ? TRUE : FALSE;
}

void applyTitleBarTheme(HWND window)
{
    const std::optional<BOOL> dark = titleBarDarkModeFromAppTheme();
    if (!dark)
        return;
    // Systems without the attribute refuse it; the title bar then keeps the system's look.
    DwmSetWindowAttribute(window, kUseImmersiveDarkModeAttribute, &*dark, sizeof(*dark));
}

} // namespace tideglass
