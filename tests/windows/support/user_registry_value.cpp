/*
 * Lets a test change one value under HKEY_CURRENT_USER and undoes the change when the object goes.
 * The constructor reads the value before a setter can run, and the destructor writes back what was
 * read, or removes the value when nothing was.
 */
#include "user_registry_value.h"

#include <cwchar>

namespace tideglass::testing {

UserRegistryValue::UserRegistryValue(const wchar_t* key, const wchar_t* name) : key_(key), name_(name)
{
    DWORD type = 0;
    DWORD size = 0;
    // Without a buffer the call only reports the size that the second call needs.
    if (RegGetValueW(HKEY_CURRENT_USER, key_, name_, RRF_RT_ANY, &type, nullptr, &size) != ERROR_SUCCESS)
        return;
    Saved saved{type, std::vector<BYTE>(size)};
    if (RegGetValueW(HKEY_CURRENT_USER, key_, name_, RRF_RT_ANY, &type, saved.data.data(), &size) == ERROR_SUCCESS)
        saved_ = std::move(saved);
}

UserRegistryValue::~UserRegistryValue()
{
    if (saved_)
        RegSetKeyValueW(HKEY_CURRENT_USER, key_, name_, saved_->type, saved_->data.data(),
                        static_cast<DWORD>(saved_->data.size()));
    else
        remove();
}

void UserRegistryValue::setDword(DWORD value)
{
    RegSetKeyValueW(HKEY_CURRENT_USER, key_, name_, REG_DWORD, &value, sizeof value);
}

void UserRegistryValue::setString(const wchar_t* value)
{
    // The size is in bytes and includes the terminator: two characters give (2 + 1) * 2 = 6.
    RegSetKeyValueW(HKEY_CURRENT_USER, key_, name_, REG_SZ, value,
                    static_cast<DWORD>((std::wcslen(value) + 1) * sizeof(wchar_t)));
}

void UserRegistryValue::remove()
{
    RegDeleteKeyValueW(HKEY_CURRENT_USER, key_, name_);
}

void setLogPixels(UserRegistryValue& logPixels, DWORD dpi)
{
    // 96 is the Windows default, expressed here by having no value at all; 144, for example, is
    // stored as it is.
    if (dpi == 96)
        logPixels.remove();
    else
        logPixels.setDword(dpi);
}

} // namespace tideglass::testing
