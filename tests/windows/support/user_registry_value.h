#pragma once

#include <optional>
#include <vector>

#include <windows.h>

namespace tideglass::testing {

// A value under HKEY_CURRENT_USER that a test sets or removes; what was
// there before is put back when the object goes.
class UserRegistryValue {
public:
    UserRegistryValue(const wchar_t* key, const wchar_t* name);
    ~UserRegistryValue();
    UserRegistryValue(const UserRegistryValue&) = delete;
    UserRegistryValue& operator=(const UserRegistryValue&) = delete;

    void setDword(DWORD value);
    void setString(const wchar_t* value);
    void remove();

private:
    struct Saved {
        DWORD type;
        std::vector<BYTE> data;
    };

    const wchar_t* key_;
    const wchar_t* name_;
    std::optional<Saved> saved_;
};

// The DPI of processes started after it is set; 96 removes the value.
void setLogPixels(UserRegistryValue& logPixels, DWORD dpi);

constexpr const wchar_t* kDesktopKey = L"Control Panel\\Desktop";
constexpr const wchar_t* kPersonalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

} // namespace tideglass::testing
