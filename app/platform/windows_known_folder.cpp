#include "windows_known_folder.h"

#include <optional>
#include <system_error>

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace tideglass::platform {
namespace {

std::string hresultText(HRESULT hr)
{
    return std::system_category().message(static_cast<int>(hr));
}

// The folder's path, or nothing when the system has no such folder.
// E_FAIL and E_INVALIDARG are real failures, not a missing folder.
std::optional<std::wstring> knownFolderPath(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    const HRESULT hr = SHGetKnownFolderPath(id, 0, nullptr, &path);
    if (SUCCEEDED(hr)) {
        std::wstring result(path);
        CoTaskMemFree(path);
        return result;
    }
    CoTaskMemFree(path); // the API asks for this even on failure; null is fine
    if (hr == E_FAIL || hr == E_INVALIDARG)
        throw KnownFolderError(hr, hresultText(hr));
    return std::nullopt;
}

} // namespace

std::wstring windowsDownloadsOrDocumentsFolder()
{
    if (auto downloads = knownFolderPath(FOLDERID_Downloads))
        return *downloads;
    if (auto documents = knownFolderPath(FOLDERID_Documents))
        return *documents;
    throw NoDocumentsFolderError();
}

} // namespace tideglass::platform
