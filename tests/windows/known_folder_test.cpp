#include "check.h"
#include "platform/windows_known_folder.h"

#include <windows.h>

using namespace tideglass::testing;

namespace {

void downloadsFolderIsFound()
{
    const std::wstring folder = tideglass::platform::windowsDownloadsOrDocumentsFolder();
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    CHECK(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    CHECK(folder.size() > 10 && folder.substr(folder.size() - 10) == L"\\Downloads");
}

} // namespace

int main(int argc, char** argv)
{
    return runTestCases(argc, argv, {{"downloads_folder_is_found", downloadsFolderIsFound}});
}
