#include "check.h"
#include "platform/windows_known_folder.h"
#include "user_registry_value.h"

#include <optional>

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

using namespace tideglass::testing;

namespace {

constexpr const wchar_t* kUserShellFoldersKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr const wchar_t* kDownloadsValue = L"{374DE290-123F-4565-9164-39C4925E467B}";
constexpr const wchar_t* kDocumentsValue = L"Personal";
// Redirecting a folder here makes the shell report it missing.
constexpr const wchar_t* kMissingFolder = L"C:\\tideglass-test\\no such folder";

bool isFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool endsWith(const std::wstring& text, const std::wstring& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

HRESULT lookUp(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    const HRESULT hr = SHGetKnownFolderPath(id, 0, nullptr, &path);
    CoTaskMemFree(path);
    return hr;
}

void downloadsFolderIsFound()
{
    const std::wstring folder = tideglass::platform::windowsDownloadsOrDocumentsFolder();
    CHECK(isFolder(folder));
    CHECK(endsWith(folder, L"\\Downloads"));
}

// The rule for a folder the system does not have: any failure of the lookup
// but E_FAIL and E_INVALIDARG means "no such folder"; Downloads then falls
// back to Documents, and without Documents the lookup fails with its own
// message. The shell reports a missing Downloads or Documents folder with
// another code (Wine: HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)), so these
// rows take the fallback; E_FAIL and E_INVALIDARG cannot be provoked for
// these two folders.
void aMissingFolderTakesTheFallback()
{
    struct Row {
        const char* label;
        bool downloadsMissing;
        bool documentsMissing;
        const wchar_t* folder; // the end of the result's path; nullptr: the error
    };
    const Row rows[] = {
        {"Downloads missing", true, false, L"\\Documents"},
        {"Documents missing", false, true, L"\\Downloads"},
        {"both missing", true, true, nullptr},
    };
    for (const Row& row : rows) {
        CaseContext context(row.label);
        UserRegistryValue downloads(kUserShellFoldersKey, kDownloadsValue);
        UserRegistryValue documents(kUserShellFoldersKey, kDocumentsValue);
        if (row.downloadsMissing)
            downloads.setString(kMissingFolder);
        if (row.documentsMissing)
            documents.setString(kMissingFolder);

        // The shell itself calls the redirected folders missing, and not with
        // the codes that the rule treats as errors.
        for (const auto& [missing, id] : {std::pair{row.downloadsMissing, &FOLDERID_Downloads},
                                          std::pair{row.documentsMissing, &FOLDERID_Documents}}) {
            const HRESULT hr = lookUp(*id);
            CHECK_EQ(FAILED(hr), missing);
            CHECK(hr != E_FAIL && hr != E_INVALIDARG);
        }

        std::optional<std::wstring> folder;
        std::optional<std::string> error;
        try {
            folder = tideglass::platform::windowsDownloadsOrDocumentsFolder();
        } catch (const tideglass::platform::NoDocumentsFolderError& failure) {
            error = failure.what();
        }
        if (row.folder == nullptr) {
            CHECK(!folder);
            CHECK_EQ(error.value_or(""), "Unable to get application documents directory");
        } else if (CHECK(folder.has_value())) {
            CHECK(isFolder(*folder));
            CHECK(endsWith(*folder, row.folder));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    return runTestCases(argc, argv,
                        {
                            {"downloads_folder_is_found", downloadsFolderIsFound},
                            {"a_missing_folder_takes_the_fallback", aMissingFolderTakesTheFallback},
                        });
}
