// Downloads and page reads against a server that answers the way broken
// proxies, CDNs and flaky networks do, and the download's control: progress,
// cancel, retry and resume. Real sockets on 127.0.0.1, real files under a
// temporary HOME.

#include "file_contents.h"
#include "hostile_replies.h"
#include "hostile_server.h"
#include "mp4_bytes.h"
#include "repository/clipvale_repository.h"
#include "run_task.h"
#include "site/site_address.h"
#include "temporary_home.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <sys/mount.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

using namespace tideglass;
using test::contentsOf;
using test::HostileServer;
using test::RawConnection;
using test::RawRequest;
using test::runToEnd;
using test::TemporaryHome;

namespace {

// Its size and seed differ from those of the clip the server sends, so an overwritten or mixed
// file cannot be mistaken for it.
const QByteArray goodVideo = QByteArray::fromStdString(test::wholeMp4(300'000, 'G'));
// This is the name a 4K download of the title "Victim" is stored under, so each such download aims
// at the file already there.
const QString goodName = QStringLiteral("Victim-4K.mp4");

// Files, folders and hidden entries all count, so a leftover of any kind shows. A folder that does
// not exist gives an empty list too. Names come sorted without regard to case, which the expected
// lists rely on.
QStringList everythingIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The file is closed when the helper returns, so its bytes are written out and this process no
// longer holds it open.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void verifyWholeMatch(const QString& pattern, const QString& text)
{
    // Anchoring makes the pattern cover the whole text; without it a message with unexpected words
    // around the right ones would match.
    const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern));
    QVERIFY2(whole.match(text).hasMatch(), qPrintable(QStringLiteral("\"%1\" is not \"%2\"").arg(text, pattern)));
}

// The request's header of that (lower-case) name; empty when absent.
QString headerOf(const RawRequest& request, const std::string& name)
{
    const auto header = request.headers.find(name);
    return header == request.headers.end() ? QString() : QString::fromStdString(header->second);
}

// A file as the server holds it: its bytes and the validator header it sends
// with them ("ETag" or "Last-Modified"; none when the name is empty).
struct ServedFile {
    std::string bytes;
    std::string validatorName;
    // Sent exactly as given, so an ETag has to include its quotes and, for a weak one, the W/ in
    // front.
    std::string validator;
};

// The header list is taken by value, so the validator can be added without touching the caller's
// list.
std::string headWithValidator(int status, const ServedFile& file,
                              std::vector<std::pair<std::string, std::string>> headers)
{
    if (!file.validatorName.empty())
        headers.emplace_back(file.validatorName, file.validator);
    return test::responseHead(status, headers);
}

// Every request gets all of the file.
test::RawHandler servedWhole(ServedFile file)
{
    // The file is captured by copy because the handler runs later, when requests arrive, and the
    // argument is gone by then.
    return [file](const RawRequest&, RawConnection& connection) {
        connection.send(headWithValidator(200, file, {{"Content-Length", std::to_string(file.bytes.size())}}));
        connection.send(file.bytes);
    };
}

// The first request gets the first file's first half and a cut connection.
// Later ones get the later file: a range request its rest as a 206, whatever
// If-Range says (as caches that ignore it do), its Content-Range starting at
// rangeStart when that is given; any other request, or any request at all
// when ranges are not served, all of it.
test::RawHandler cutThenServed(ServedFile first, ServedFile later, std::optional<long long> rangeStart = {},
                               bool servesRanges = true)
{
    // The count lives behind a shared pointer because the handler must be copyable and its
    // captures are const. All copies then count the same requests, and the atomic keeps the count
    // right across threads.
    auto attempts = std::make_shared<std::atomic<int>>(0);
    return [=](const RawRequest& request, RawConnection& connection) {
        if ((*attempts)++ == 0) {
            // The head announces the whole length while only half follows, so the client can tell
            // that the body is short: 1000000 promised, 500000 sent.
            connection.send(headWithValidator(200, first, {{"Content-Length", std::to_string(first.bytes.size())}}));
            connection.send(std::string_view(first.bytes).substr(0, first.bytes.size() / 2));
            return;
        }
        const std::string size = std::to_string(later.bytes.size());
        if (!request.rangeFrom() || !servesRanges) {
            connection.send(headWithValidator(200, later, {{"Content-Length", size}}));
            connection.send(later.bytes);
            return;
        }
        // For "bytes=500000-" of a 1000000-byte file the head says "bytes 500000-999999/1000000"
        // with a length of 500000. A rangeStart of 0 changes only the claim, to "bytes
        // 0-999999/1000000"; the body still begins at 500000.
        const size_t from = size_t(*request.rangeFrom());
        const std::string range = "bytes " + std::to_string(rangeStart.value_or(from)) + "-" +
                                  std::to_string(later.bytes.size() - 1) + "/" + size;
        connection.send(headWithValidator(206, later,
                                          {{"Content-Length", std::to_string(later.bytes.size() - from)},
                                           {"Content-Range", range}}));
        connection.send(std::string_view(later.bytes).substr(from));
    };
}

// A small file system of its own for the downloads folder, so that a download
// can fill it. Mounting needs the right to; where that is missing the test
// says so and skips.
class SmallFileSystem {
public:
    SmallFileSystem(const QString& folder, const char* size) : folder_(folder.toLocal8Bit())
    {
        const QByteArray options = QByteArray("size=") + size;
        // The mount point has to exist before mount() is called.
        QDir().mkpath(folder);
        mounted_ = mount("tideglass-test", folder_.constData(), "tmpfs", 0, options.constData()) == 0;
        // errno is read at once, before another call can overwrite it.
        if (!mounted_)
            error_ = QString::fromLocal8Bit(std::strerror(errno));
    }
    // Unmounts only what this object mounted. MNT_DETACH takes the file system out of the tree
    // even while a file on it is still open.
    ~SmallFileSystem()
    {
        if (mounted_)
            umount2(folder_.constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    QString error() const { return error_; }

private:
    QByteArray folder_;
    bool mounted_ = false;
    QString error_;
};

} // namespace

// The detail page is the same in nearly every test; what varies is how the server answers for
// /dl/victim.mp4. Most tests then check three things: the outcome, the content of the stored file
// and everything left in the folder.
class HostileDownloadsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<HostileServer> server_;
    const ClipvaleRepository repository_{};

    Wallpaper victim() const
    {
        return Wallpaper(QStringLiteral("Victim"), server_->origin() + "/victim/", server_->origin() + "/v.jpg", {});
    }

    // Without a control the two-argument call is used, so tests cover that form as well. A caller
    // that passes a control keeps its own pointer and can read partialPath afterwards.
    Task<QString> download(std::shared_ptr<DownloadControl> control = {}) const
    {
        return control ? repository_.downloadWallpaper(victim(), true, std::move(control))
                       : repository_.downloadWallpaper(victim(), true);
    }

    // The good file that a broken download must leave whole.
    static void putGoodFile(const TemporaryHome& home)
    {
        QVERIFY(QDir().mkpath(home.downloadsFolder()));
        writeFile(home.downloadsFolder() + "/" + goodName, goodVideo);
    }

    // A row holds only an index, and the test fetches the reply again by it. That works as long as
    // the list function returns the same order on each call.
    static void addRows(const std::vector<test::HostileReply>& replies)
    {
        QTest::addColumn<int>("row");
        for (size_t row = 0; row < replies.size(); ++row)
            QTest::newRow(replies[row].name) << int(row);
    }

private slots:
    void init()
    {
        server_ = std::make_unique<HostileServer>();
        overrideSiteBaseUrl(server_->origin());
        server_->serve("/victim/", "<a href='/dl/victim.mp4'>Download 4K</a>");
    }

    void hostileFileRepliesNeverStoreAWrongFile_data() { addRows(test::hostileFileReplies()); }

    void hostileFileRepliesNeverStoreAWrongFile()
    {
        QFETCH(int, row);
        const test::HostileReply reply = test::hostileFileReplies().at(size_t(row));
        TemporaryHome home;
        putGoodFile(home);
        server_->handle("/dl/victim.mp4", reply.reply);
        const auto outcome = runToEnd(download(), std::chrono::seconds(60));
        const QString path = home.downloadsFolder() + "/" + goodName;
        // Either outcome can be right. A failure must give the expected text and leave the old
        // file whole; a success counts only for a reply that names a whole body, and the stored
        // file must equal it.
        if (outcome.failed()) {
            verifyWholeMatch(reply.failure, outcome.failureText());
            QCOMPARE(contentsOf(path), goodVideo);
        } else {
            QVERIFY2(!reply.wholeBody.empty(), "a broken reply counted as success");
            QCOMPARE(*outcome.value, path);
            QVERIFY(contentsOf(path) == QByteArray::fromStdString(reply.wholeBody));
        }
        // Checked for both outcomes: neither a partial file nor a second copy may stay beside the
        // one good file.
        QCOMPARE(everythingIn(home.downloadsFolder()), QStringList{goodName});
    }

    void hostilePageRepliesFailTheRead_data() { addRows(test::hostilePageReplies()); }

    void hostilePageRepliesFailTheRead()
    {
        QFETCH(int, row);
        const test::HostileReply reply = test::hostilePageReplies().at(size_t(row));
        // Reading the catalogue asks for /1/, so a broken answer there must fail the whole read
        // and not give an empty or shortened list.
        server_->handle("/1/", reply.reply);
        const auto outcome = runToEnd(repository_.fetchWallpapers());
        QVERIFY2(outcome.failed(), "a broken page read as a catalogue");
        verifyWholeMatch(reply.failure, outcome.failureText());
    }

    // Whether the client sees the cut before or after the last byte it got
    // depends on timing: many runs give each order its chance.
    void shortBodyNeverCounts()
    {
        TemporaryHome home;
        putGoodFile(home);
        server_->handle("/dl/victim.mp4", test::shortBodyReply());
        for (int run = 0; run < 40; ++run) {
            const auto outcome = runToEnd(download());
            QVERIFY2(outcome.failed(), qPrintable(QStringLiteral("run %1 succeeded").arg(run)));
            // The old file is compared after every run, so damage shows in the run that caused it.
            QCOMPARE(contentsOf(home.downloadsFolder() + "/" + goodName), goodVideo);
        }
        QCOMPARE(everythingIn(home.downloadsFolder()), QStringList{goodName});
    }

    void progressArrivesOnTheGuiThreadUpToTheWholeSize()
    {
        TemporaryHome home;
        server_->handle("/dl/victim.mp4", [](const RawRequest&, RawConnection& connection) {
            const std::string& clip = test::hostileClip();
            connection.send(test::responseHead(200, {{"Content-Length", std::to_string(clip.size())}}));
            // Slow sending spreads the body over time, so that several progress reports can arrive
            // before the end.
            connection.sendSlowly(clip, 1'000'000);
        });
        auto control = std::make_shared<DownloadControl>();
        QList<DownloadProgress> seen;
        bool onGuiThread = true;
        control->onProgress = [&](DownloadProgress progress) {
            // Once a single report comes on another thread the flag stays false, whatever the
            // later ones do.
            onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
            seen.append(progress);
        };
        const auto outcome = runToEnd(download(control));
        QCOMPARE(outcome.failureText(), QString());
        QVERIFY(onGuiThread);
        QVERIFY2(seen.size() >= 3, qPrintable(QString::number(seen.size())));
        const qint64 size = qint64(test::hostileClip().size());
        // The total must be right from the first report on. The received count may repeat but
        // never fall.
        for (qsizetype i = 0; i < seen.size(); ++i) {
            QCOMPARE(seen[i].totalBytes, size);
            if (i > 0)
                QVERIFY(seen[i].receivedBytes >= seen[i - 1].receivedBytes);
        }
        // The last report has to reach the full size, or a display fed by it would stop short of
        // the end.
        QCOMPARE(seen.last().receivedBytes, size);
        QCOMPARE(contentsOf(*outcome.value), QByteArray::fromStdString(test::hostileClip()));
    }

    void cancelEndsAStalledTransferAndRemovesThePartial()
    {
        TemporaryHome home;
        putGoodFile(home);
        server_->handle("/dl/victim.mp4", [](const RawRequest&, RawConnection& connection) {
            const std::string& clip = test::hostileClip();
            connection.send(test::responseHead(200, {{"Content-Length", std::to_string(clip.size())}}));
            // Only 100000 of the announced 1000000 bytes are sent before the stall, so the
            // transfer cannot finish by itself and has to be ended by the cancel.
            connection.send(std::string_view(clip).substr(0, 100'000));
            connection.stall();
        });
        auto control = std::make_shared<DownloadControl>();
        control->onProgress = [control](DownloadProgress progress) {
            // The cancel comes from inside the progress callback, so it must work while the
            // download is in the middle of reporting. Reports may come in smaller steps, hence the
            // wait for the full 100000.
            if (progress.receivedBytes >= 100'000)
                control->cancel();
        };
        const auto outcome = runToEnd(download(control), std::chrono::seconds(10));
        QCOMPARE(outcome.failureText(), QStringLiteral("Download cancelled"));
        // An empty path tells the caller that there is nothing left to resume.
        QVERIFY(control->partialPath.isEmpty());
        QCOMPARE(everythingIn(home.downloadsFolder()), QStringList{goodName});
        QCOMPARE(contentsOf(home.downloadsFolder() + "/" + goodName), goodVideo);
        control->onProgress = nullptr; // the control holds itself otherwise
    }

    // A retry resumes the kept half only when the server proves the rest is
    // of the same file; anything else gives a whole file of one version.
    void retryResumesOnlyTheSameFile_data()
    {
        QTest::addColumn<QString>("validatorName");
        QTest::addColumn<QString>("firstValidator");
        QTest::addColumn<QString>("laterValidator");
        QTest::addColumn<QString>("laterFile");  // "same", "changed" or "longer"
        QTest::addColumn<qint64>("rangeStart");  // of the 206's Content-Range; -1: where asked
        QTest::addColumn<bool>("servesRanges");  // false: a range request gets all again
        QTest::addColumn<bool>("linkChanged");   // the detail page links elsewhere at the retry
        QTest::addColumn<QStringList>("ranges"); // asked for, one per file request
        // An empty entry is a request without a Range header. The first attempt never has one, and
        // 500000 is half of the 1000000-byte clip.
        const QStringList resumed{"", "bytes=500000-"};
        // Here the answer to the range does not fit the kept half, so the same retry asks a third
        // time, for the whole file.
        const QStringList refused{"", "bytes=500000-", ""};
        // The retry does not ask for a range at all and starts from the beginning.
        const QStringList notTried{"", ""};
        const QString monday = QStringLiteral("Mon, 07 Dec 2026 10:00:00 GMT");
        const QString tuesday = QStringLiteral("Tue, 08 Dec 2026 10:00:00 GMT");
        QTest::newRow("same etag") << "ETag"
                                   << "\"a\""
                                   << "\"a\""
                                   << "same" << -1LL << true << false << resumed;
        QTest::newRow("same date") << "Last-Modified" << monday << monday << "same" << -1LL << true << false << resumed;
        // The server answers the range request with a 200 and the whole file. That body is used as
        // it is, so no third request follows.
        QTest::newRow("all sent again") << "ETag"
                                        << "\"a\""
                                        << "\"a\""
                                        << "same" << -1LL << false << false << resumed;
        QTest::newRow("etag changed") << "ETag"
                                      << "\"a\""
                                      << "\"b\""
                                      << "changed" << -1LL << true << false << refused;
        QTest::newRow("date changed") << "Last-Modified" << monday << tuesday << "changed" << -1LL << true << false
                                      << refused;
        // The ETag still matches, but the Content-Range gives a total of 1200000 where the first
        // reply announced 1000000, and that alone must rule out joining the parts.
        QTest::newRow("length changed") << "ETag"
                                        << "\"a\""
                                        << "\"a\""
                                        << "longer" << -1LL << true << false << refused;
        // The reply claims to start at 0 although 500000 was asked for, so its bytes must not be
        // appended to the kept half.
        QTest::newRow("another range given") << "ETag"
                                             << "\"a\""
                                             << "\"a\""
                                             << "same" << 0LL << true << false << refused;
        QTest::newRow("no validator") << ""
                                      << ""
                                      << ""
                                      << "same" << -1LL << true << false << notTried;
        // A weak ETag does not promise equal bytes, so it cannot prove that two halves belong
        // together.
        QTest::newRow("weak etag") << "ETag"
                                   << "W/\"a\""
                                   << "W/\"a\""
                                   << "same" << -1LL << true << false << notTried;
        // The validator is strong and the half is kept, but the retry finds another address on the
        // page and must not continue the old file from it.
        QTest::newRow("link changed") << "ETag"
                                      << "\"a\""
                                      << "\"a\""
                                      << "same" << -1LL << true << true << notTried;
    }

    void retryResumesOnlyTheSameFile()
    {
        QFETCH(QString, validatorName);
        QFETCH(QString, firstValidator);
        QFETCH(QString, laterValidator);
        QFETCH(QString, laterFile);
        QFETCH(qint64, rangeStart);
        QFETCH(bool, servesRanges);
        QFETCH(bool, linkChanged);
        QFETCH(QStringList, ranges);
        TemporaryHome home;
        const std::string& clip = test::hostileClip();
        // "changed" has the same length as the clip, so only the validator tells the two apart;
        // "longer" differs in length.
        const std::map<QString, std::string> laterBytes{{"same", clip},
                                                        {"changed", test::wholeMp4(clip.size(), 'c')},
                                                        {"longer", test::wholeMp4(1'200'000, 'l')}};
        const ServedFile first{clip, validatorName.toStdString(), firstValidator.toStdString()};
        const ServedFile later{laterBytes.at(laterFile), validatorName.toStdString(), laterValidator.toStdString()};
        // -1 stands for no override: the 206 then names the position that was asked for.
        const std::optional<long long> servedRangeStart =
            rangeStart < 0 ? std::nullopt : std::optional<long long>(rangeStart);
        server_->handle("/dl/victim.mp4", cutThenServed(first, later, servedRangeStart, servesRanges));
        server_->handle("/dl/victim-new.mp4", servedWhole(later));
        auto control = std::make_shared<DownloadControl>();
        QList<DownloadProgress> seen;
        control->onProgress = [&seen](DownloadProgress progress) { seen.append(progress); };

        const auto firstAttempt = runToEnd(download(control));
        QVERIFY(firstAttempt.failed());
        const bool kept = !control->partialPath.isEmpty();
        // A part is kept if the second request is to ask for a range. The "link changed" row is
        // the exception: its half is kept after the first attempt and given up only when the new
        // link is seen.
        QCOMPARE(kept, ranges[1].startsWith("bytes=") || linkChanged); // only a proven part is kept
        // A kept part comes with the record that a later run resumes it from.
        const QString partName = QFileInfo(control->partialPath).fileName();
        QCOMPARE(everythingIn(home.downloadsFolder()),
                 kept ? QStringList({partName, partName + ".resume"}) : QStringList());
        if (kept) {
            QCOMPARE(QFileInfo(control->partialPath).size(), qint64(clip.size() / 2));
            QVERIFY(QFileInfo(control->partialPath).fileName().startsWith(QLatin1Char('.')));
            // The leading dot and the different ending keep a partial file from being taken for a
            // finished video.
            QVERIFY(!control->partialPath.toLower().endsWith(QLatin1String(".mp4")));
        }
        QCOMPARE(*runToEnd(repository_.listDownloadedWallpapers()).value, QStringList{});

        if (linkChanged)
            server_->serve("/victim/", "<a href='/dl/victim-new.mp4'>Download 4K</a>");
        // Reports of the first attempt are dropped, so first() and last() below speak of the retry
        // alone.
        seen.clear();
        // The same control goes in again, since its partialPath is what leads the retry to the
        // kept half.
        const auto second = runToEnd(download(control));
        QCOMPARE(second.failureText(), QString());
        const std::string& expected = later.bytes;
        QVERIFY(contentsOf(*second.value) == QByteArray::fromStdString(expected));
        QVERIFY(control->partialPath.isEmpty());
        // After the success the partial file and its record are both gone.
        QCOMPARE(everythingIn(home.downloadsFolder()), QStringList{goodName});
        // The panel shows the whole file's size, a resumed one's included.
        QVERIFY(!seen.isEmpty());
        for (const DownloadProgress& progress : seen)
            QCOMPARE(progress.totalBytes, qint64(expected.size()));
        QCOMPARE(seen.last().receivedBytes, qint64(expected.size()));
        // The "all sent again" row asks for the same range but receives everything, so it must not
        // count as resumed.
        const bool resumedHere = servesRanges && ranges == QStringList{"", "bytes=500000-"};
        // A resumed download reports from 500000 on; one that starts over reports from 0, also
        // after a refused range.
        QCOMPARE(seen.first().receivedBytes, resumedHere ? qint64(clip.size() / 2) : 0);

        QStringList asked;
        for (const RawRequest& request : server_->requests()) {
            // Each attempt reads the detail page again; only requests for the file itself are
            // compared.
            if (request.target.rfind("/dl/", 0) != 0)
                continue;
            asked.append(headerOf(request, "range"));
            // If-Range has to carry the validator of the kept half, not the one the server has by
            // now.
            if (request.rangeFrom())
                QCOMPARE(headerOf(request, "if-range"), firstValidator);
        }
        QCOMPARE(asked, ranges);
        control->onProgress = nullptr;
    }

    void failureWithoutAControlLeavesNoPartial()
    {
        TemporaryHome home;
        const ServedFile file{test::hostileClip(), "ETag", "\"a\""};
        server_->handle("/dl/victim.mp4", cutThenServed(file, file));
        // The reply has a strong ETag, so its half could be resumed, but without a control the
        // caller has no way to do so and the part must go.
        QVERIFY(runToEnd(download()).failed());
        QCOMPARE(everythingIn(home.downloadsFolder()), QStringList{});
    }

    void orphanedPartialsAreRemovedAndNothingElse()
    {
        TemporaryHome home;
        QVERIFY(QDir().mkpath(home.downloadsFolder()));
        const QString folder = home.downloadsFolder() + "/";
        // Partial names are a dot, the final name, a hexadecimal part and ".partial". The file
        // "notes.partial" lacks the leading dot, so it belongs to the user and stays.
        writeFile(folder + ".Neon-HD.mp4.1a2b.partial", "x");
        writeFile(folder + ".Other-4K.mp4.ffff.partial", "x");
        writeFile(folder + "Neon-HD.mp4", "x");
        writeFile(folder + "notes.partial", "x");
        // One with a record of its download is offered for Resume, and stays.
        writeFile(folder + ".Kept-HD.mp4.77.partial", "x");
        // The record holds nothing but an empty object: that it exists is enough to keep the
        // partial file.
        writeFile(folder + ".Kept-HD.mp4.77.partial.resume", "{}");
        QVERIFY(!runToEnd(repository_.removeOrphanedPartials()).failed());
        QCOMPARE(everythingIn(home.downloadsFolder()),
                 (QStringList{".Kept-HD.mp4.77.partial", ".Kept-HD.mp4.77.partial.resume", "Neon-HD.mp4",
                              "notes.partial"}));
    }

    // A partial file that a download in another process is writing is no
    // orphan: clearing orphans leaves it, and removes one that nobody holds.
    void orphanRemovalLeavesAPartialBeingWritten()
    {
        TemporaryHome home;
        server_->handle("/dl/victim.mp4", [](const RawRequest&, RawConnection& connection) {
            const std::string& clip = test::hostileClip();
            connection.send(test::responseHead(200, {{"Content-Length", std::to_string(clip.size())}}));
            connection.send(std::string_view(clip).substr(0, 100'000));
            connection.stall();
        });
        // A separate process is needed, so that the partial file is held by someone other than the
        // one clearing orphans.
        QProcess cli; // inherits the temporary HOME
        cli.start(TIDEGLASS_CLI_EXECUTABLE,
                  {"--site", server_->origin(), "download", victim().pageUrl(), "--4k", "--title", "Victim"});
        const QString folder = home.downloadsFolder();
        // Reads the folder anew on each call, which the wait below depends on. The Hidden filter
        // is needed because the names start with a dot.
        const auto partials = [&folder] { return QDir(folder).entryList({".*.partial"}, QDir::Files | QDir::Hidden); };
        // Waits until all 100000 bytes sent before the stall are on disk, so the other process is
        // surely in the middle of its download. The count is tested first because partials()[0]
        // needs an entry.
        QTRY_VERIFY_WITH_TIMEOUT(partials().size() == 1 && QFileInfo(folder + "/" + partials()[0]).size() == 100'000,
                                 60'000);
        // Taken before the orphan is added, so it names only the file that must survive.
        const QStringList written = partials();
        // Written and closed again here, so no process holds it, unlike the one beside it.
        writeFile(folder + "/.Earlier-HD.mp4.1a2b.partial", "x");

        QVERIFY(!runToEnd(repository_.removeOrphanedPartials()).failed());
        QCOMPARE(everythingIn(folder), written);

        QCOMPARE(::kill(pid_t(cli.processId()), SIGTERM), 0);
        QVERIFY(cli.waitForFinished(60'000));
        // A download ended by SIGTERM removes its own partial file before the process exits.
        QCOMPARE(everythingIn(folder), QStringList{});
    }

    void fullDiskFailsWithTheSystemsTextAndLeavesNothing()
    {
        TemporaryHome home;
        // 512k is 524288 bytes: enough for the good file of 300000, but not for the clip of
        // 1000000 beside it. Declared after the home, the file system is unmounted before the home
        // is destroyed.
        const SmallFileSystem disk(home.downloadsFolder(), "512k");
        if (!disk.mounted())
            QSKIP(qPrintable("no small file system to fill: mounting tmpfs failed: " + disk.error()));
        // The good file is written after the mount, which would otherwise hide it from the
        // download.
        putGoodFile(home);
        server_->handle("/dl/victim.mp4", [](const RawRequest&, RawConnection& connection) {
            const std::string& clip = test::hostileClip();
            connection.send(test::responseHead(200, {{"Content-Length", std::to_string(clip.size())}}));
            connection.send(clip);
        });
        // This is the system's own text for ENOSPC, without the "Exception: " prefix that failures
        // of the site carry.
        QCOMPARE(runToEnd(download()).failureText(), QStringLiteral("No space left on device"));
        QCOMPARE(everythingIn(home.downloadsFolder()), QStringList{goodName});
        QCOMPARE(contentsOf(home.downloadsFolder() + "/" + goodName), goodVideo);
    }
};

QTEST_GUILESS_MAIN(HostileDownloadsTest)
#include "tst_hostile_downloads.moc"
