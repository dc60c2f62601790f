// Runs the whole Windows application (build/windows/dist: the host, the real
// engine over Qt Quick, the plug-ins, libmpv and the application module)
// against its built-in catalogue, which it serves itself on 127.0.0.1, and
// checks from outside the process what a user sees and gets: the window, its
// pictures, the downloaded file, and what Lively would have been asked to do.
//
// scripts/test-windows runs it with these variables set (Windows paths):
//   TIDEGLASS_APPLICATION_DIR     the folder with tideglass.exe (where the
//                                 setup installed it)
//   TIDEGLASS_TEST_SITE           the origin of another catalogue, served by
//                                 the test run
//   TIDEGLASS_SETUP               the setup, which must not touch a running
//                                 installation
//   TIDEGLASS_SAMPLE_CONTENT_DIR  the built-in catalogue's content (its clips)
//   TIDEGLASS_SCREENSHOT_DIR      where the pictures are saved as BMP (optional)
//   TIDEGLASS_QT_LOGGING_CONF     a Qt logging rules file for the application
//                                 (optional; Wine passes no QT_* variable on)
//   TIDEGLASS_SOFTWARE_OPENGL_DIR the folder of a software opengl32sw.dll that
//                                 Qt draws with (optional; Wine's own OpenGL
//                                 shows nothing in the view's child window)

#include "application_points.h"
#include "check.h"
#include "environment_variable.h"
#include "host_process.h"
#include "platform/windows_text.h"
#include "screen_picture.h"
#include "user_registry_value.h"
#include "wait.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include <knownfolders.h>
#include <shlobj.h>

using namespace tideglass;
using namespace tideglass::testing;
namespace fs = std::filesystem;
namespace points = tideglass::test::application_points;

namespace {

constexpr DWORD kStartTimeoutMs = 60000;
constexpr DWORD kExitTimeoutMs = 20000;
constexpr DWORD kFrameTimeoutMs = 30000;
const Rgb kPageBackground{0x05, 0x08, 0x16};
const Rgb kSidePaneBottom{0x11, 0x17, 0x26}; // near the end of its gradient
const Rgb kRedAccent{0xff, 0x52, 0x52};
const Rgb kBlack{0, 0, 0};
const Rgb kDialogBackground{0x42, 0x42, 0x42}; // the style's dark dialog

fs::path knownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    fs::path folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)))
        folder = path;
    CoTaskMemFree(path);
    return folder;
}

std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

RECT rectOf(points::Area area, double scale = 1)
{
    return {LONG(area.left * scale), LONG(area.top * scale), LONG(area.right * scale), LONG(area.bottom * scale)};
}

int pixelCount(RECT area)
{
    return int((area.right - area.left) * (area.bottom - area.top));
}

// Saves the picture as NAME.bmp in TIDEGLASS_SCREENSHOT_DIR, if set.
void keepPicture(const ScreenPicture& picture, const std::wstring& name)
{
    const std::wstring folder = environmentVariable(L"TIDEGLASS_SCREENSHOT_DIR").value_or(L"");
    if (!folder.empty())
        picture.save(folder + L"\\" + name + L".bmp");
}

struct WindowSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK findShownWindow(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window) || GetWindow(window, GW_OWNER) != nullptr)
        return TRUE;
    search->found = window;
    return FALSE;
}

std::wstring softwareOpenGl()
{
    return environmentVariable(L"TIDEGLASS_SOFTWARE_OPENGL_DIR").value_or(L"");
}

// The search path with the folder first, where the DLLs it holds are found.
std::wstring searchPathWith(const std::wstring& folder)
{
    const std::wstring path = environmentVariable(L"PATH").value_or(L"");
    return folder.empty() ? path : folder + L";" + path;
}

std::wstring applicationFolder()
{
    return environmentVariable(L"TIDEGLASS_APPLICATION_DIR").value_or(L"");
}

// One run of the application with its log (Qt's messages on standard error,
// the interface's, the site's and the media layer's debug messages among
// them: every message bar text, every page asked for, every file probed). `arguments` follow the program's path
// on its command line.
class ApplicationRun {
public:
    explicit ApplicationRun(const std::wstring& arguments = L"",
                            HostProcess::Place place = HostProcess::Place::firstStart)
        : forceStandardError_(L"QT_FORCE_STDERR_LOGGING", L"1"),
          logRules_(L"QT_LOGGING_RULES",
                    L"tideglass.ui.debug=true;tideglass.site.debug=true;tideglass.media.debug=true"),
          logConfiguration_(L"QT_LOGGING_CONF",
                            environmentVariable(L"TIDEGLASS_QT_LOGGING_CONF").value_or(L"").c_str()),
          openGlLibrary_(L"QT_OPENGL_DLL",
                         softwareOpenGl().empty() ? nullptr : (softwareOpenGl() + L"\\opengl32sw.dll").c_str()),
          searchPath_(L"PATH", searchPathWith(softwareOpenGl()).c_str()),
          process_(applicationFolder() + L"\\tideglass.exe", arguments, HostProcess::Start::normally, place)
    {
        REQUIRE(process_.started());
        const bool shown = waitUntil([this] { return (window_ = shownWindow()) != nullptr; }, kStartTimeoutMs);
        if (!shown)
            fail("the window never showed");
    }

    HWND window() const { return window_; }
    HWND view() const { return GetWindow(window_, GW_CHILD); }

    // Resizes the window so that its client area has that size.
    void setClientSize(int width, int height)
    {
        RECT frame{0, 0, width, height};
        AdjustWindowRectEx(&frame, DWORD(GetWindowLongW(window_, GWL_STYLE)), FALSE,
                           DWORD(GetWindowLongW(window_, GWL_EXSTYLE)));
        SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                     SWP_NOMOVE | SWP_NOZORDER);
    }

    ScreenPicture picture() const { return ScreenPicture::ofClientArea(window_); }

    RECT windowRect() const
    {
        RECT rect{};
        GetWindowRect(window_, &rect);
        return rect;
    }

    // Waits until the picture passes the check, and gives that picture.
    ScreenPicture waitForPicture(const std::function<bool(const ScreenPicture&)>& check, const char* what,
                                 DWORD timeoutMs = kStartTimeoutMs)
    {
        ScreenPicture last;
        if (!waitUntil([&] { return check(last = picture()); }, timeoutMs)) {
            keepPicture(last, L"failed");
            fail(std::string("the window never showed ") + what);
        }
        return last;
    }

    // A left click where the user would make it, in client coordinates.
    void clickAt(points::Point point) const
    {
        POINT screen{point.x, point.y};
        ClientToScreen(window_, &screen);
        SetCursorPos(screen.x, screen.y);
        INPUT clicks[2]{};
        clicks[0].type = clicks[1].type = INPUT_MOUSE;
        clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, clicks, sizeof(INPUT));
    }

    // Qt writes its messages in the ANSI code page, and standard error is a
    // text stream: "\r\n" ends each line there.
    std::string log()
    {
        std::string text = process_.standardError();
        for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
            text.erase(at, 1);
        return text;
    }

    // Waits for a line of the log that holds the text.
    void waitForLog(const std::string& text, DWORD timeoutMs = kStartTimeoutMs)
    {
        if (!waitUntil([&] { return log().find(text) != std::string::npos; }, timeoutMs))
            fail("no \"" + text + "\" in the log");
    }

    // Waits for a line of the log that holds one of the two texts; says
    // whether it was the first.
    bool waitForEitherLog(const std::string& first, const std::string& second, DWORD timeoutMs = kStartTimeoutMs)
    {
        bool sawFirst = false;
        const auto seen = [&] {
            const std::string text = log();
            sawFirst = text.find(first) != std::string::npos;
            return sawFirst || text.find(second) != std::string::npos;
        };
        if (!waitUntil(seen, timeoutMs))
            fail("neither \"" + first + "\" nor \"" + second + "\" in the log");
        return sawFirst;
    }

    // Waits until the condition holds, reading the log meanwhile.
    void waitFor(const std::function<bool()>& condition, const std::string& what, DWORD timeoutMs = kStartTimeoutMs)
    {
        if (!waitUntil(condition, timeoutMs))
            fail("never " + what);
    }

    // Lets time pass, reading the log so that the application never waits on it.
    void pause(DWORD milliseconds)
    {
        waitUntil([] { return false; }, milliseconds);
    }

    // Closes the window as a user does and returns the exit code.
    DWORD close()
    {
        PostMessageW(window_, WM_CLOSE, 0, 0);
        const bool exited = waitUntil([this] { return process_.waitForExit(0); }, kExitTimeoutMs);
        REQUIRE(exited);
        return process_.exitCode();
    }

private:
    HWND shownWindow() const
    {
        WindowSearch search{process_.processId(), nullptr};
        EnumWindows(findShownWindow, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    bool waitUntil(const std::function<bool()>& condition, DWORD timeoutMs)
    {
        return pumpMessagesUntil(
            [&] {
                process_.standardError();
                return condition();
            },
            timeoutMs);
    }

    [[noreturn]] void fail(const std::string& what)
    {
        reportFailure(__FILE__, __LINE__, what + "; log:\n" + log());
        throw CaseAborted{};
    }

    ScopedEnvironmentVariable forceStandardError_;
    ScopedEnvironmentVariable logRules_;
    ScopedEnvironmentVariable logConfiguration_;
    ScopedEnvironmentVariable openGlLibrary_;
    ScopedEnvironmentVariable searchPath_;
    HostProcess process_;
    HWND window_ = nullptr;
};

bool showsTheHomeScreen(const ScreenPicture& picture, double scale)
{
    return picture.pixel(int(points::kPageBackground.x * scale), int(points::kPageBackground.y * scale))
               .closeTo(kPageBackground, 1) &&
           picture.pixel(int(points::kSidePaneBottom.x * scale), int(points::kSidePaneBottom.y * scale))
               .closeTo(kSidePaneBottom, 3);
}

// The home screen with its grid of cards: most of the area under the search
// field is cards and their previews, not the page's background (which is
// all that a failed or still empty listing leaves there).
bool showsTheGrid(const ScreenPicture& picture)
{
    const RECT grid = rectOf(points::kGridArea);
    return showsTheHomeScreen(picture, 1) && picture.pixelsNear(kPageBackground, 4, grid) < pixelCount(grid) / 2;
}

// Lively's stand-in at the first place where it is looked for: a copy of
// echo_arguments.exe that records each run in a file. Made before the
// application starts, so that its environment names the record; installed
// when the test wants it; removed at the end.
class LivelyStandIn {
public:
    LivelyStandIn()
        : folder_(fs::path(environmentVariable(L"LOCALAPPDATA").value_or(L"")) / L"Programs" / L"Lively Wallpaper"),
          runs_(fs::temp_directory_path() / L"tideglass-lively-runs.txt"), log_(L"TIDEGLASS_ECHO_LOG", runs_.c_str())
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        fs::remove(runs_, ignored);
    }
    ~LivelyStandIn()
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        fs::remove(runs_, ignored);
    }
    LivelyStandIn(const LivelyStandIn&) = delete;
    LivelyStandIn& operator=(const LivelyStandIn&) = delete;

    void install() const
    {
        wchar_t self[MAX_PATH];
        const fs::path tests = fs::path(std::wstring(self, GetModuleFileNameW(nullptr, self, MAX_PATH))).parent_path();
        fs::create_directories(folder_);
        fs::copy_file(tests / L"echo_arguments.exe", folder_ / L"lively.exe", fs::copy_options::overwrite_existing);
    }

    // The arguments of each recorded run, in order.
    std::vector<std::vector<std::string>> runs() const
    {
        std::vector<std::vector<std::string>> runs;
        std::istringstream records(fileBytes(runs_));
        for (std::string line; std::getline(records, line);) {
            if (line.rfind("run ", 0) == 0)
                runs.emplace_back();
            else if (line.rfind("arg ", 0) == 0 && !runs.empty())
                runs.back().push_back(line.substr(4));
        }
        return runs;
    }

private:
    fs::path folder_;
    fs::path runs_;
    ScopedEnvironmentVariable log_;
};

std::optional<fs::path> downloadedFile(const fs::path& folder, const std::wstring& ending)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::wstring name = entry.path().filename().wstring();
        if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            return entry.path();
    }
    return std::nullopt;
}

// The sample clip with exactly these bytes, if any.
std::optional<fs::path> sampleClipWithBytes(const std::string& bytes)
{
    std::error_code error;
    for (const fs::directory_entry& entry :
         fs::recursive_directory_iterator(environmentVariable(L"TIDEGLASS_SAMPLE_CONTENT_DIR").value_or(L""), error))
        if (entry.is_regular_file() && fileBytes(entry.path()) == bytes)
            return entry.path();
    return std::nullopt;
}

// At each DPI the window sits where and as large as its 96-DPI rectangle
// scaled, carries its title, and the engine draws the home screen at that
// scale into the whole client area; closing it ends the process with 0.
void windowAndViewFollowTheDpi()
{
    struct Row {
        DWORD dpi;
        RECT window;
    };
    const Row rows[] = {
        {96, {10, 10, 1290, 730}},
        {120, {12, 12, 1612, 912}}, // 12.5 truncated
        {144, {15, 15, 1935, 1095}},
    };
    UserRegistryValue logPixels(kDesktopKey, L"LogPixels");
    for (const Row& row : rows) {
        CaseContext context(std::to_string(row.dpi) + " dpi");
        setLogPixels(logPixels, row.dpi);
        ApplicationRun run;
        RECT shown{};
        GetWindowRect(run.window(), &shown);
        CHECK_EQ((std::vector<long>{shown.left, shown.top, shown.right, shown.bottom}),
                 (std::vector<long>{row.window.left, row.window.top, row.window.right, row.window.bottom}));
        wchar_t title[64]{};
        GetWindowTextW(run.window(), title, 64);
        CHECK_EQ(utf8FromWide(title), std::string("Orvik: 4k - wallpaper"));

        RECT client{};
        RECT view{};
        GetClientRect(run.window(), &client);
        MapWindowPoints(run.window(), nullptr, reinterpret_cast<POINT*>(&client), 2);
        GetWindowRect(run.view(), &view);
        CHECK(EqualRect(&client, &view));

        const double scale = row.dpi / 96.0;
        run.setClientSize(int(points::kViewWidth * scale), int(points::kViewHeight * scale));
        const ScreenPicture picture =
            run.waitForPicture([scale](const ScreenPicture& p) { return showsTheHomeScreen(p, scale); },
                               "the home screen at this scale");
        keepPicture(picture, L"home-" + std::to_wstring(row.dpi) + L"dpi");
        CHECK_EQ(run.close(), 0ul);
    }
}

// Delete on the downloaded file's row: into the Recycle Bin where Wine has
// one (the file leaves the folder and Undo brings it back byte for byte),
// else the confirmation dialog, and OK deletes the file for good. Wine 8
// takes the second way: its IFileOperation, which QFile::moveToTrash goes
// through, answers "Not implemented".
void deleteTheFile(ApplicationRun& run, const fs::path& file)
{
    const std::string bytes = fileBytes(file);
    const std::string path = codePageFromWide(CP_ACP, file.wstring());
    const std::string recycled =
        "Message: Moved to the Recycle Bin: " + codePageFromWide(CP_ACP, file.filename().wstring());
    const ScreenPicture before = run.picture();
    run.clickAt(points::kFirstFileDelete);
    if (run.waitForEitherLog(recycled, "Could not move " + path + " to the trash: ", 30000)) {
        CHECK(!fs::exists(file));
        // Undo is clicked once it is drawn.
        const RECT action{points::kMessageAction.x - 16, points::kMessageAction.y - 16, points::kMessageAction.x + 16,
                          points::kMessageAction.y + 16};
        keepPicture(run.waitForPicture([&](const ScreenPicture& p) { return before.differingPixels(p, action) > 20; },
                                       "Undo in the message strip", 10000),
                    L"deleted-to-recycle-bin");
        run.clickAt(points::kMessageAction);
        run.waitFor([&] { return fs::exists(file) && fileBytes(file) == bytes; }, "the file back after Undo", 30000);
        return;
    }
    const auto showsTheDialog = [](const ScreenPicture& p) {
        return p.pixel(points::kDeletionDialog.x, points::kDeletionDialog.y).closeTo(kDialogBackground, 2);
    };
    keepPicture(run.waitForPicture(showsTheDialog, "the confirmation dialog", 10000), L"delete-confirmation");
    CHECK(fs::exists(file)); // nothing is deleted before the answer
    run.clickAt(points::kDeletionDialogOk);
    run.waitFor([&] { return !fs::exists(file); }, "the file deleted after OK", 30000);
    run.waitForPicture([](const ScreenPicture& p) { return p.pixel(640, 270).closeTo(kPageBackground, 1); },
                       "the Downloaded pane without the dialog", 10000);
}

// The path of a user who downloads a wallpaper, plays it, sets it and
// deletes it: Download 4K on the first card, the file in the Downloaded
// pane, Play with moving frames, back, then Set without Lively and with it,
// then Delete; the window closes.
void downloadPlayAndSet()
{
    const fs::path folder = knownFolder(FOLDERID_Downloads) / L"Orvik4kWallpaper";
    std::error_code ignored;
    fs::remove_all(folder, ignored);

    const LivelyStandIn lively;
    ApplicationRun run;
    run.setClientSize(points::kViewWidth, points::kViewHeight);
    // Nothing else serves a catalogue: the application serves its own.
    run.waitForLog("The built-in catalogue is served at http://127.0.0.1:");
    run.waitForLog("Fetching preview ");
    keepPicture(run.waitForPicture(showsTheGrid, "the built-in catalogue's cards"), L"home");
    run.pause(2000); // the grid's previews

    run.clickAt(points::kFirstCardDownload4k);
    run.waitForLog("Message: Downloading 4K wallpaper...");
    run.waitForLog("Message: Saved to ");
    const std::optional<fs::path> saved = downloadedFile(folder, L"-4K.mp4");
    REQUIRE(saved.has_value());
    CHECK(run.log().find("Message: Saved to " + codePageFromWide(CP_ACP, saved->wstring())) != std::string::npos);
    CHECK(sampleClipWithBytes(fileBytes(*saved)).has_value());

    run.clickAt(points::kDownloadedButton);
    // The row's thumbnail and facts, read by the Windows libmpv.
    const std::string probed = "Probed " + codePageFromWide(CP_ACP, saved->wstring());
    run.waitForLog(probed);
    CHECK(run.log().find(probed + " (cannot be played)") == std::string::npos);
    run.pause(1500);
    keepPicture(run.picture(), L"downloaded");

    run.clickAt(points::kFirstFilePlay);
    // Mesa's software OpenGL takes a while over a frame of a 4K clip, so the
    // frames are waited for rather than taken a fixed time apart.
    const RECT video = rectOf(points::kVideoPicture);
    const auto showsAFrame = [&](const ScreenPicture& p) {
        return p.pixelsNear(kBlack, 8, video) < pixelCount(video) / 2;
    };
    const ScreenPicture first = run.waitForPicture(showsAFrame, "the video's first frame", kFrameTimeoutMs);
    const ScreenPicture later = run.waitForPicture(
        [&](const ScreenPicture& p) {
            return showsAFrame(p) && first.differingPixels(p, video) > pixelCount(video) / 50;
        },
        "the video moving", kFrameTimeoutMs);
    keepPicture(later, L"player");

    run.clickAt(points::kPlayerBack);
    run.waitForPicture([](const ScreenPicture& p) { return p.pixel(640, 270).closeTo(kPageBackground, 1); },
                       "the Downloaded pane again");
    // Nothing moves once the player is gone (the message strip may change).
    const RECT page{0, 0, points::kViewWidth, points::kMessageStrip.top};
    const ScreenPicture after = run.picture();
    run.pause(1000);
    const ScreenPicture second = run.picture();
    const int moved = after.differingPixels(second, page);
    if (moved != 0) {
        keepPicture(after, L"back");
        keepPicture(second, L"back-later");
    }
    CHECK_EQ(moved, 0);

    // Without Lively: the not-found text, in red.
    run.clickAt(points::kFirstFileSet);
    run.waitForLog("Message: Setting wallpaper with Lively...");
    run.waitForLog("Failure message: Exception: Could not find `lively.exe` or `livelycu.exe`.\n"
                   "If you installed Lively Wallpaper, add its folder to PATH or install the command utility "
                   "(livelycu.exe).",
                   15000);
    const RECT strip = rectOf(points::kMessageStrip);
    const ScreenPicture failure =
        run.waitForPicture([&](const ScreenPicture& p) { return p.pixelsNear(kRedAccent, 24, strip) > 50; },
                           "the red failure text", 5000);
    keepPicture(failure, L"lively-not-found");

    // With Lively: it is asked to show the file.
    lively.install();
    run.clickAt(points::kFirstFileSet);
    run.waitForLog("Message: Wallpaper applied.", 30000);
    // Lively is first brought up, then given the file.
    const std::vector<std::vector<std::string>> expected{{"--showApp", "true"},
                                                         {"setwp", "--file", utf8FromWide(saved->wstring())}};
    CHECK_EQ(lively.runs(), expected);

    deleteTheFile(run, *saved);
    CHECK_EQ(run.close(), 0ul);
}

// Started with --site ORIGIN, the application reads that catalogue: its home
// page and its listing come from there, and the built-in one is not served.
void siteOptionReadsThatCatalogue()
{
    const std::string origin = utf8FromWide(environmentVariable(L"TIDEGLASS_TEST_SITE").value_or(L""));
    REQUIRE(!origin.empty());
    ApplicationRun run(L" --site " + wideFromUtf8(origin));
    run.setClientSize(points::kViewWidth, points::kViewHeight);
    run.waitForLog("GET \"" + origin + "\" answered 200");
    run.waitForLog("GET \"" + origin + "/1/\" answered 200");
    keepPicture(run.waitForPicture(showsTheGrid, "the catalogue's cards"), L"site-option");
    CHECK(run.log().find("The built-in catalogue is served") == std::string::npos);
    CHECK_EQ(run.close(), 0ul);
}

// Moved, resized and closed, the window comes back there at the next start;
// maximised, it comes back maximised.
void windowComesBackWhereItWasClosed()
{
    const RECT moved{200, 150, 1200, 800};
    {
        ApplicationRun run;
        SetWindowPos(run.window(), nullptr, moved.left, moved.top, moved.right - moved.left, moved.bottom - moved.top,
                     SWP_NOZORDER);
        CHECK_EQ(run.close(), 0ul);
    }
    {
        ApplicationRun run(L"", HostProcess::Place::asLeft);
        const RECT shown = run.windowRect();
        CHECK_EQ((std::vector<long>{shown.left, shown.top, shown.right, shown.bottom}),
                 (std::vector<long>{moved.left, moved.top, moved.right, moved.bottom}));
        // Under Wine the window is maximised a moment after the call returns.
        ShowWindow(run.window(), SW_MAXIMIZE);
        run.waitFor([&run] { return IsZoomed(run.window()) != FALSE; }, "maximised", 10000);
        CHECK_EQ(run.close(), 0ul);
    }
    ApplicationRun run(L"", HostProcess::Place::asLeft);
    run.waitFor([&run] { return IsZoomed(run.window()) != FALSE; }, "maximised again", 10000);
    CHECK_EQ(run.close(), 0ul);
}

// While the application runs, a silent setup changes nothing and ends with
// a code that says so.
void setupLeavesARunningApplicationAlone()
{
    const fs::path setup = environmentVariable(L"TIDEGLASS_SETUP").value_or(L"");
    REQUIRE(!setup.empty());
    const fs::path program = fs::path(applicationFolder()) / L"tideglass.exe";
    const fs::file_time_type installed = fs::last_write_time(program);
    ApplicationRun run;
    HostProcess install(setup.wstring(), L" /S", HostProcess::Start::normally);
    REQUIRE(install.waitForExit(kStartTimeoutMs));
    CHECK_EQ(install.exitCode(), 2ul);
    CHECK(fs::last_write_time(program) == installed);
    CHECK_EQ(run.close(), 0ul);
}

} // namespace

int main(int argc, char** argv)
{
    // Window rectangles, pictures and clicks in the screen's own pixels.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    return runTestCases(argc, argv,
                        {
                            {"window_and_view_follow_the_dpi", windowAndViewFollowTheDpi},
                            {"download_play_and_set", downloadPlayAndSet},
                            {"site_option_reads_that_catalogue", siteOptionReadsThatCatalogue},
                            {"window_comes_back_where_it_was_closed", windowComesBackWhereItWasClosed},
                            {"setup_leaves_a_running_application_alone", setupLeavesARunningApplicationAlone},
                        });
}
