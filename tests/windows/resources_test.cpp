// What tideglass.exe carries: its icon, version information and manifest,
// the GUI subsystem, and no dependency on MinGW's runtime DLLs.

#include "check.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <windows.h>

using namespace tideglass::testing;

namespace {

std::wstring hostPath()
{
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, length);
    return path.substr(0, path.find_last_of(L'\\') + 1) + L"tideglass.exe";
}

// The executable mapped for its resources only.
class HostResources {
public:
    // The two flags map the file without running its code or loading the DLLs it imports, so the
    // resources can be read even where the program itself could not start.
    HostResources()
        : module_(
              LoadLibraryExW(hostPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
        REQUIRE(module_ != nullptr);
    }
    ~HostResources() { FreeLibrary(module_); }

    // Returns a copy, because the locked pointer refers to the mapped module and dies with it.
    // That copy is what lets a caller use a temporary HostResources. A resource that isn't found
    // gives an empty string.
    std::string bytes(const wchar_t* name, const wchar_t* type) const
    {
        const HRSRC resource = FindResourceW(module_, name, type);
        if (resource == nullptr)
            return {};
        const auto* data = static_cast<const char*>(LockResource(LoadResource(module_, resource)));
        return std::string(data, SizeofResource(module_, resource));
    }

private:
    HMODULE module_;
};

#pragma pack(push, 2)
// Mirrors the stored layout byte for byte, 14 bytes in all. Without the packing of 2, the DWORD
// would raise the struct's alignment to 4, pad it to 16 bytes and move the first entry in
// IconGroup from offset 6 to 8.
struct IconGroupEntry {
    BYTE width;
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInResource;
    WORD id;
};
// Declares only the first entry, for 20 bytes in all; a group with a larger count has further
// entries straight after it.
struct IconGroup {
    WORD reserved;
    WORD type;
    WORD count;
    IconGroupEntry entries[1];
};
#pragma pack(pop)

// Each char goes through unsigned char first, otherwise a byte of 0x80 or more would sign-extend
// and spoil the higher bits. The bytes 00 00 00 30 give 48. The caller must make sure that offset
// + 3 is inside the string.
unsigned bigEndian32(const std::string& bytes, size_t offset)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[offset + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

void iconGroup101IsOne48PixelPng()
{
    HostResources host;
    const std::string group = host.bytes(MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    REQUIRE(group.size() >= sizeof(IconGroup));
    IconGroup header;
    std::memcpy(&header, group.data(), sizeof header);
    CHECK_EQ(header.count, WORD{1});
    const IconGroupEntry& entry = header.entries[0];
    CHECK_EQ(entry.width, BYTE{48});
    CHECK_EQ(entry.height, BYTE{48});
    CHECK_EQ(entry.bitCount, WORD{32});

    // The group holds only a description; the pixels are in a separate RT_ICON resource, found
    // through the entry's id.
    const std::string image = host.bytes(MAKEINTRESOURCEW(entry.id), RT_ICON);
    // 33 bytes cover the PNG signature (8) and the whole IHDR chunk: length 4, type 4, data 13,
    // CRC 4. Every fixed offset read below falls inside them.
    REQUIRE(image.size() > 33);
    CHECK_EQ(image.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    CHECK_EQ(image.substr(12, 4), std::string("IHDR"));
    CHECK_EQ(bigEndian32(image, 16), 48u);    // width
    CHECK_EQ(bigEndian32(image, 20), 48u);    // height
    CHECK_EQ(static_cast<int>(image[24]), 8); // bits per channel
    CHECK_EQ(static_cast<int>(image[25]), 6); // RGBA: 32 bits per pixel
}

// Looks the name up in the string table for language 0409 and code page 04e4 only, so texts stored
// under another pair count as missing. The value points into info; wcsnlen ends the copy at the
// terminator, or at length if there is none.
std::wstring versionString(const std::vector<BYTE>& info, const std::wstring& name)
{
    wchar_t* value = nullptr;
    UINT length = 0;
    const std::wstring path = L"\\StringFileInfo\\040904e4\\" + name;
    if (!VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || length == 0)
        return L"<missing>";
    return std::wstring(value, wcsnlen(value, length));
}

std::string narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end()); // the version texts are ASCII
}

void versionInformationDescribesTheProduct()
{
    const std::wstring path = hostPath();
    // The size is 0 when the file has no version information, which leaves the vector empty and
    // fails the check below.
    std::vector<BYTE> info(GetFileVersionInfoSizeW(path.c_str(), nullptr));
    REQUIRE(!info.empty() && GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    REQUIRE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // Each DWORD packs two 16-bit parts, high word first: 0x00010000 is 1.0 and 0x00000001 is 0.1,
    // together 1.0.0.1.
    CHECK_EQ(fixed->dwFileVersionMS, DWORD{0x00010000});
    CHECK_EQ(fixed->dwFileVersionLS, DWORD{0x00000001});
    CHECK_EQ(fixed->dwProductVersionMS, DWORD{0x00010000});
    CHECK_EQ(fixed->dwProductVersionLS, DWORD{0x00000001});

    struct Row {
        const wchar_t* name;
        const char* value; // null: any text
    };
    const Row rows[] = {
        {L"FileVersion", "1.0.0+1"},
        {L"ProductVersion", "1.0.0+1"},
        {L"FileDescription", "Orvik: 4k - wallpaper"},
        {L"ProductName", "Orvik: 4k - wallpaper"},
        {L"InternalName", "Orvik 4k wallpaper"},
        {L"OriginalFilename", "tideglass.exe"},
        {L"CompanyName", nullptr},
        {L"LegalCopyright", nullptr},
    };
    for (const Row& row : rows) {
        CaseContext context(narrow(row.name));
        const std::string value = narrow(versionString(info, row.name));
        if (row.value != nullptr)
            CHECK_EQ(value, std::string(row.value));
        else
            CHECK(!value.empty() && value != "<missing>");
    }
}

void manifestAsksForTheRightSettings()
{
    std::string manifest = HostResources().bytes(MAKEINTRESOURCEW(1), RT_MANIFEST);
    // Dropping all whitespace makes the search independent of indentation and line breaks, which
    // is why the expected texts run words together, as in "Levellevel". Attribute order and quote
    // style still have to match.
    manifest.erase(std::remove_if(manifest.begin(), manifest.end(),
                                  [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
                   manifest.end());
    for (const char* expected : {
             R"(<requestedExecutionLevellevel="asInvoker"uiAccess="false"/>)",
             R"(>PerMonitorV2</dpiAwareness>)",
             R"(<supportedOSId="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)",
         }) {
        CaseContext context(expected);
        CHECK(manifest.find(expected) != std::string::npos);
    }
}

// The executable's PE headers and import table, read from the file.
class PortableExecutable {
public:
    // Reads the file as it lies on disk, not as the loader would map it, so addresses in the
    // headers need translating by at().
    explicit PortableExecutable(const std::wstring& path)
    {
        const HANDLE file =
            CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        REQUIRE(file != INVALID_HANDLE_VALUE);
        bytes_.resize(GetFileSize(file, nullptr));
        DWORD read = 0;
        ReadFile(file, bytes_.data(), static_cast<DWORD>(bytes_.size()), &read, nullptr);
        CloseHandle(file);
        REQUIRE(read == bytes_.size() && bytes_.size() > sizeof(IMAGE_DOS_HEADER));
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes_.data());
        headers_ = reinterpret_cast<const IMAGE_NT_HEADERS64*>(bytes_.data() + dos->e_lfanew);
    }

    WORD subsystem() const { return headers_->OptionalHeader.Subsystem; }

    std::vector<std::string> importedModules() const
    {
        std::vector<std::string> modules;
        const IMAGE_DATA_DIRECTORY& imports = headers_->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        // The descriptor array ends with an entry whose Name is 0. If no section holds the table's
        // address, at() returns null and the list stays empty.
        for (auto* import = at<IMAGE_IMPORT_DESCRIPTOR>(imports.VirtualAddress); import && import->Name != 0;
             ++import) {
            std::string name = at<char>(import->Name);
            // DLL names are case-insensitive on Windows and may be stored in any case; lower case
            // lets callers compare them with plain lower-case literals.
            std::transform(name.begin(), name.end(), name.begin(), [](char c) { return std::tolower(c); });
            modules.push_back(name);
        }
        return modules;
    }

private:
    // Turns an address relative to the loaded image into a pointer into the file's bytes. For a
    // section at 0x3000 whose data starts at file offset 0x1800, rva 0x3010 maps to 0x1810. An
    // address outside every section gives null.
    template <typename T>
    const T* at(DWORD rva) const
    {
        const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(headers_);
        for (WORD i = 0; i < headers_->FileHeader.NumberOfSections; ++i, ++section) {
            if (rva >= section->VirtualAddress && rva < section->VirtualAddress + section->Misc.VirtualSize)
                return reinterpret_cast<const T*>(bytes_.data() + section->PointerToRawData +
                                                  (rva - section->VirtualAddress));
        }
        return nullptr;
    }

    std::vector<char> bytes_;
    // Points into bytes_, so that buffer must not be resized once this is set.
    const IMAGE_NT_HEADERS64* headers_ = nullptr;
};

// Covers only the modules named in the executable's own import table; what those DLLs import in
// turn is not examined.
void executableIsAGuiProgramWithoutMinGwRuntimeDlls()
{
    const PortableExecutable host(hostPath());
    CHECK_EQ(host.subsystem(), WORD{IMAGE_SUBSYSTEM_WINDOWS_GUI});

    const std::vector<std::string> modules = host.importedModules();
    const auto imports = [&](const char* module) {
        return std::find(modules.begin(), modules.end(), module) != modules.end();
    };
    for (const char* runtime : {"libgcc_s_seh-1.dll", "libstdc++-6.dll", "libwinpthread-1.dll"}) {
        CaseContext context(runtime);
        CHECK(!imports(runtime));
    }
    // Linked at load time: the engine and the three plug-ins.
    for (const char* library :
         {"tideglass_engine.dll", "video_libs_plugin.dll", "video_output_plugin.dll", "system_volume_plugin.dll"}) {
        CaseContext context(library);
        CHECK(imports(library));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The runner's result becomes the process's exit code.
    return runTestCases(argc, argv,
                        {
                            {"icon_group_101_is_one_48_pixel_png", iconGroup101IsOne48PixelPng},
                            {"version_information_describes_the_product", versionInformationDescribesTheProduct},
                            {"manifest_asks_for_the_right_settings", manifestAsksForTheRightSettings},
                            {"executable_is_a_gui_program_without_mingw_runtime_dlls",
                             executableIsAGuiProgramWithoutMinGwRuntimeDlls},
                        });
}
