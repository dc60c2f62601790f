// Downloads and the downloads folder: a real server on 127.0.0.1 and real
// files under a temporary HOME.

#include "file_contents.h"
#include "fixture_server.h"
#include "mp4_bytes.h"
#include "repository/clipvale_repository.h"
#include "run_task.h"
#include "site/site_address.h"
#include "temporary_home.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace tideglass;
using test::contentsOf;
using test::FixtureServer;
using test::runToEnd;
using test::TemporaryHome;

namespace {

// The seed decides the content, so a later comparison shows which of two served files reached the
// disk.
QByteArray videoBytes(char seed, int size)
{
    return QByteArray::fromStdString(test::wholeMp4(size_t(size), seed));
}

// While set, every fsync and fdatasync of this process fails as a dying disk
// makes it. The site library is linked in statically, so these definitions
// take the place of the C library's for its calls.
std::atomic<bool> syncFails = false;

// Fails the way the real calls do, with -1 and the reason in errno, so the caller under test takes
// its ordinary error path.
int syncUnlessFailing(long call, int descriptor)
{
    if (syncFails) {
        errno = EIO;
        return -1;
    }
    // The raw system call is needed here: calling fsync() would come back to the definition
    // further down and recurse without end.
    return int(syscall(call, descriptor));
}

// Tests call this again for a path that init() already serves to change what the next download of
// it receives.
void serveVideo(FixtureServer& server, const std::string& path, const QByteArray& bytes, int status = 200)
{
    test::CannedResponse video;
    video.status = status;
    video.body = bytes.toStdString();
    video.contentType = "video/mp4";
    server.serve(path, video);
}

// A failed QVERIFY returns from this helper only: the test is marked as failed, but the calling
// method goes on.
void touch(const QString& path, const QDateTime& modified)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.flush(); // a later flush would set the time again
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// Limits the size of files this process may write, for as long as it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG
        getrlimit(RLIMIT_FSIZE, &previous_);
        // Starting from the old limit keeps rlim_max as it was. Only the soft limit drops, which
        // the destructor may raise again without special rights.
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous_); }

private:
    rlimit previous_{};
};

} // namespace

// This stands outside the unnamed namespace and has C linkage, because only a symbol with the C
// library's own name can take its place at link time.
extern "C" int fsync(int descriptor)
{
    return syncUnlessFailing(SYS_fsync, descriptor);
}

// Both calls are replaced, so the simulated failure does not depend on which of the two a download
// uses to sync its file.
extern "C" int fdatasync(int descriptor)
{
    return syncUnlessFailing(SYS_fdatasync, descriptor);
}

// Tests share the repository, but init() gives each a new server and each makes its own
// TemporaryHome. That home has to exist before the first repository call, because the downloads
// folder is looked up under it.
class DownloadsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FixtureServer> server_;
    const ClipvaleRepository repository_{};
    // The two qualities differ in seed and in size, so a download that picked the wrong link
    // cannot pass the content comparison.
    const QByteArray hdBytes_ = videoBytes('h', 40000);
    const QByteArray uhdBytes_ = videoBytes('u', 90000);

    Wallpaper wallpaper(const QString& title, const std::string& page = "/neon/") const
    {
        return Wallpaper(title, server_->origin() + QString::fromStdString(page), server_->origin() + "/p.png", {});
    }

private slots:
    // Qt Test runs this before every test method and every data row, so request logs and replaced
    // replies do not carry over.
    void init()
    {
        server_ = std::make_unique<FixtureServer>();
        overrideSiteBaseUrl(server_->origin());
        // The 4K link comes first and has a tag inside its label, and the HD label is in lower
        // case. Finding both means reading through inner tags, ignoring case and not simply taking
        // the first link.
        server_->serveHtml("/neon/", "<h1>Neon</h1><a href='/dl/neon-4k.mp4'>Download <b>4K</b></a>"
                                     "<a href='/dl/neon-hd.mp4'>download hd</a>");
        serveVideo(*server_, "/dl/neon-hd.mp4", hdBytes_);
        serveVideo(*server_, "/dl/neon-4k.mp4", uhdBytes_);
    }

    void downloadsEachQualityUnderItsOwnName()
    {
        TemporaryHome home;
        const auto uhd = runToEnd(repository_.downloadWallpaper(wallpaper("Night City: Rain"), true));
        const auto hd = runToEnd(repository_.downloadWallpaper(wallpaper("Night City: Rain"), false));
        // The colon of the title becomes an underscore and the space after it stays, so "Night
        // City: Rain" gives "Night City_ Rain-4K.mp4".
        QCOMPARE(*uhd.value, home.downloadsFolder() + "/Night City_ Rain-4K.mp4");
        QCOMPARE(*hd.value, home.downloadsFolder() + "/Night City_ Rain-HD.mp4");
        QCOMPARE(contentsOf(*uhd.value), uhdBytes_);
        QCOMPARE(contentsOf(*hd.value), hdBytes_);
        // The detail page appears before each video: every download reads it afresh and takes its
        // link from that reading.
        QCOMPARE(server_->targets(),
                 (std::vector<std::string>{"/neon/", "/dl/neon-4k.mp4", "/neon/", "/dl/neon-hd.mp4"}));
    }

    void sameTitleAndQualityReplacesTheFile()
    {
        TemporaryHome home;
        const QString first = *runToEnd(repository_.downloadWallpaper(wallpaper("Neon"), false)).value;
        QFile(first).setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
        // At 1234 bytes the new file is shorter than the 40000 it replaces, so a tail left over
        // from the old one would show in the comparison.
        const QByteArray newer = videoBytes('n', 1234);
        serveVideo(*server_, "/dl/neon-hd.mp4", newer);
        const QString second = *runToEnd(repository_.downloadWallpaper(wallpaper("Neon"), false)).value;
        QCOMPARE(second, first);
        QCOMPARE(contentsOf(second), newer);
        QVERIFY(QFileInfo(second).lastModified().secsTo(QDateTime::currentDateTime()) < 60);
        // Hidden files are listed as well, so a leftover partial or a second, renamed copy would
        // fail this.
        QCOMPARE(QDir(home.downloadsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"Neon-HD.mp4"});
    }

    void titleWithLineBreakDownloads()
    {
        TemporaryHome home;
        const auto outcome = runToEnd(repository_.downloadWallpaper(wallpaper("Neon\n  Streets"), true));
        // Comparing the failure text first prints the reason and leaves the method, before the
        // next line dereferences a value that a failed outcome may lack.
        QCOMPARE(outcome.failureText(), QString());
        QCOMPARE(*outcome.value, home.downloadsFolder() + "/Neon_  Streets-4K.mp4");
        QCOMPARE(contentsOf(*outcome.value), uhdBytes_);
    }

    // The rows stop the download at its three stages in turn: reading the page, finding the link
    // and fetching the video.
    void failuresLeaveTheDiskUntouched_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("expected");
        QTest::newRow("detail page missing") << "/gone/"
                                             << "Exception: Failed to open wallpaper detail page";
        QTest::newRow("no download link") << "/bare/"
                                          << "Exception: No download link found";
        QTest::newRow("video missing") << "/broken/"
                                       << "Exception: Failed to download file";
    }

    void failuresLeaveTheDiskUntouched()
    {
        QFETCH(QString, page);
        QFETCH(QString, expected);
        TemporaryHome home;
        // The label says HD, but the address starts with /download/ and not /dl/, so it does not
        // count as a download link.
        server_->serveHtml("/bare/", "<a href='/download/x.mp4'>HD</a>");
        server_->serveHtml("/broken/", "<a href='/dl/missing.mp4'>HD</a>");
        const auto outcome = runToEnd(repository_.downloadWallpaper(wallpaper("Neon", page.toStdString()), false));
        QCOMPARE(outcome.failureText(), expected);
        // Even the folder must be missing: it may be created only once the video's reply has
        // turned out to be good.
        QVERIFY(!QFileInfo::exists(home.downloadsFolder()));
    }

    void interruptedWriteKeepsThePreviousFile()
    {
        TemporaryHome home;
        const QString path = *runToEnd(repository_.downloadWallpaper(wallpaper("Neon"), false)).value;
        serveVideo(*server_, "/dl/neon-hd.mp4", videoBytes('z', 500000));
        {
            // The first download of 40000 bytes ran without the limit; this one of 500000 crosses
            // it. The block ends the limit before the checks below, also when a check inside
            // returns early.
            const FileSizeLimit limit(100000); // the new body cannot be written whole
            const auto outcome = runToEnd(repository_.downloadWallpaper(wallpaper("Neon"), false));
            QVERIFY(outcome.failed());
            // Failures of the site carry the "Exception: " prefix, while an error of the file
            // system must come through without it.
            QVERIFY(!outcome.failureText().startsWith(QLatin1String("Exception: ")));
        }
        QCOMPARE(contentsOf(path), hdBytes_);
        QCOMPARE(QDir(home.downloadsFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Neon-HD.mp4"});
        QCOMPARE(*runToEnd(repository_.listDownloadedWallpapers()).value, QStringList{path});
    }

    // A file whose data may not have reached the disk never replaces one
    // that has: a failed fsync fails the download and keeps the old file.
    void failedSyncKeepsThePreviousFile()
    {
        TemporaryHome home;
        const QString path = *runToEnd(repository_.downloadWallpaper(wallpaper("Neon"), false)).value;
        serveVideo(*server_, "/dl/neon-hd.mp4", videoBytes('z', 50000));
        syncFails = true;
        const auto outcome = runToEnd(repository_.downloadWallpaper(wallpaper("Neon"), false));
        // The flag is cleared before any check, because a failing QCOMPARE returns from the method
        // and would leave syncing broken for the tests that follow.
        syncFails = false;
        QCOMPARE(outcome.failureText(), QString::fromLocal8Bit(std::strerror(EIO)));
        QCOMPARE(contentsOf(path), hdBytes_);
        QCOMPARE(QDir(home.downloadsFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Neon-HD.mp4"});
    }

    // Titles too long for a file name download under a shortened one that
    // keeps the quality: the hidden partial file's longer name fits too.
    void longTitlesDownloadUnderAShortenedName_data()
    {
        QTest::addColumn<QString>("title");
        // With the 7 bytes of "-4K.mp4" this makes 238, which fits in 255 by itself, so only the
        // longer name of the partial file can be a problem.
        QTest::newRow("231 bytes") << QString(231, 'a');
        // 248 + 7 = 255, exactly the limit for the final name, with no room left for anything the
        // partial file's name adds.
        QTest::newRow("248 bytes") << QString(248, 'b');
        // Both this row and the next come to 248 bytes in UTF-8, 124 * 2 and 62 * 4, though they
        // have far fewer letters.
        QTest::newRow("2-byte letters") << QString::fromUtf8("é").repeated(124);
        QTest::newRow("4-byte letters") << QString::fromUtf8("🌃").repeated(62);
    }

    void longTitlesDownloadUnderAShortenedName()
    {
        QFETCH(QString, title);
        TemporaryHome home;
        const auto outcome = runToEnd(repository_.downloadWallpaper(wallpaper(title), true));
        QCOMPARE(outcome.failureText(), QString());
        const QString name = QFileInfo(*outcome.value).fileName();
        QVERIFY(name.endsWith("-4K.mp4"));
        // Without the 7 characters of "-4K.mp4" the name must be a plain beginning of the title. A
        // cut through the middle of a letter would break that.
        QVERIFY(title.startsWith(name.chopped(7)));
        QVERIFY(name.toUtf8().size() <= 255);
        QCOMPARE(contentsOf(*outcome.value), uhdBytes_);
        QCOMPARE(*runToEnd(repository_.listDownloadedWallpapers()).value, QStringList{*outcome.value});
    }

    void firstListingCreatesTheFolderEmpty()
    {
        TemporaryHome home;
        QVERIFY(!QFileInfo::exists(home.downloadsFolder()));
        QCOMPARE(*runToEnd(repository_.listDownloadedWallpapers()).value, QStringList{});
        QVERIFY(QFileInfo(home.downloadsFolder()).isDir());
        // Asking for the folder and listing it must agree on the same path.
        QCOMPARE(*runToEnd(repository_.getDownloadsFolder()).value, home.downloadsFolder());
    }

    // Saving and listing have to choose the same fallback, or a finished download would not appear
    // in the list.
    void documentsServeWhenThereIsNoDownloadsFolder()
    {
        TemporaryHome home(TemporaryHome::Downloads::Absent);
        const auto outcome = runToEnd(repository_.downloadWallpaper(wallpaper("Neon"), true));
        QCOMPARE(*outcome.value, home.documentsFolder() + "/Neon-4K.mp4");
        QCOMPARE(*runToEnd(repository_.listDownloadedWallpapers()).value, QStringList{*outcome.value});
    }

    void listingKeepsVideoFilesNewestFirst()
    {
        TemporaryHome home;
        QDir folder(home.downloadsFolder());
        QVERIFY(folder.mkpath("."));
        // A folder with a video's name must be left out, and the file inside "inner" shows that
        // the listing does not descend.
        QVERIFY(folder.mkpath("x.mp4"));
        QVERIFY(folder.mkpath("inner"));
        const QDateTime now = QDateTime::currentDateTime();
        touch(folder.filePath("old.mp4"), now.addSecs(-300));
        touch(folder.filePath("CLIP.MP4"), now.addSecs(-10));
        touch(folder.filePath("middle.Mp4"), now.addSecs(-100));
        // These three carry the newest time, so any of them let in by mistake would stand at the
        // head of the list.
        touch(folder.filePath("clip.mp4.part"), now);
        touch(folder.filePath("notes.txt"), now);
        touch(folder.filePath("inner/deep.mp4"), now);
        // Newest first by modification time: 10, 100 and 300 seconds old. The extension counts in
        // any mix of cases.
        const QStringList expected{folder.filePath("CLIP.MP4"), folder.filePath("middle.Mp4"),
                                   folder.filePath("old.mp4")};
        QCOMPARE(*runToEnd(repository_.listDownloadedWallpapers()).value, expected);
    }
};

// The tests run under a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(DownloadsTest)
#include "tst_downloads.moc"
