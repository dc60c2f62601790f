// The decision behind the title bar's mode, read from the app theme in the
// registry. Wine draws no dark title bar, so this is where the choice shows.

#include "check.h"
#include "title_bar_theme.h"
#include "user_registry_value.h"

#include <functional>
#include <optional>

using namespace tideglass;
using namespace tideglass::testing;

namespace {

void darkModeFollowsAppsUseLightTheme()
{
    UserRegistryValue theme(kPersonalizeKey, L"AppsUseLightTheme");
    struct Row {
        const char* label;
        std::function<void()> store;
        std::optional<BOOL> dark;
    };
    const Row rows[] = {
        {"0 is dark", [&] { theme.setDword(0); }, TRUE},
        {"1 is light", [&] { theme.setDword(1); }, FALSE},
        {"any other value is light", [&] { theme.setDword(0xFFFFFFFF); }, FALSE},
        {"missing value", [&] { theme.remove(); }, std::nullopt},
        {"not a DWORD", [&] { theme.setString(L"0"); }, std::nullopt},
    };
    for (const Row& row : rows) {
        CaseContext context(row.label);
        row.store();
        const std::optional<BOOL> dark = titleBarDarkModeFromAppTheme();
        CHECK_EQ(dark.has_value(), row.dark.has_value());
        if (dark && row.dark)
            CHECK_EQ(*dark, *row.dark);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return runTestCases(argc, argv, {{"dark_mode_follows_apps_use_light_theme", darkModeFollowsAppsUseLightTheme}});
}
