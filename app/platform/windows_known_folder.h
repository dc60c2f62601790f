#pragma once
// The Windows known-folder lookup behind the downloads folder. Qt-free so that
// it builds with MinGW and runs under Wine in the tests.

#include <stdexcept>
#include <string>

namespace tideglass::platform {

// A lookup that failed in a way the caller must report (E_FAIL, E_INVALIDARG).
class KnownFolderError : public std::runtime_error {
public:
    KnownFolderError(long hresult, const std::string& text) : std::runtime_error(text), hresult_(hresult) {}
    long hresult() const { return hresult_; }

private:
    long hresult_;
};

// No Downloads and no Documents folder.
class NoDocumentsFolderError : public std::runtime_error {
public:
    NoDocumentsFolderError() : std::runtime_error("Unable to get application documents directory") {}
};

#ifdef _WIN32
// The user's Downloads folder, or Documents where the system has no Downloads
// folder. Throws KnownFolderError or NoDocumentsFolderError.
std::wstring windowsDownloadsOrDocumentsFolder();
#endif

} // namespace tideglass::platform
