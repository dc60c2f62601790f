// Downloads and page reads against a server that answers the way broken
// proxies, CDNs and flaky networks do, and the download's control: progress,
// cancel, retry and resume. Real sockets on 127.0.0.1, real files under a
// temporary HOME.

#include "hostile_replies.h"
#include "hostile_server.h"
#include "repository/clipvale_repository.h"
#include "run_task.h"
#include "site/site_address.h"
#include "temporary_home.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

using namespace tideglass;
using test::HostileServer;
using test::RawConnection;
using test::RawRequest;
using test::runToEnd;
using test::TemporaryHome;

namespace {

const QByteArray goodVideo = QByteArray(300'000, 'G');
const QString goodName = QStringLiteral("Victim-4K.mp4");

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList everythingIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void verifyWholeMatch(const QString& pattern, const QString& text)
{
    const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern));
    QVERIFY2(whole.match(text).hasMatch(), qPrintable(QStringLiteral("\"%1\" is not \"%2\"").arg(text, pattern)));
}

// The clip, honouring a range request when asked to: the first attempt gets
// the first half and a cut connection.
test::RawHandler cutThenRanged(bool honourRanges, std::string contentRangeStart = {})
{
    auto attempts = std::make_shared<int>(0);
    return [=](const RawRequest& request, RawConnection& connection) {
        const std::string& clip = test::hostileClip();
        const std::string size = std::to_string(clip.size());
        if ((*attempts)++ == 0) {
            connection.send(test::responseHead(200, {{"Content-Length", size}}));
            connection.send(clip.substr(0, clip.size() / 2));
            return;
        }
        if (honourRanges && request.rangeFrom()) {
            const long long from = *request.rangeFrom();
            const std::string start = contentRangeStart.empty() ? std::to_string(from) : contentRangeStart;
            const std::string range = "bytes " + start + "-" + std::to_string(clip.size() - 1) + "/" + size;
            connection.send(test::responseHead(206, {{"Content-Length", std::to_string(clip.size() - from)},
                                                     {"Content-Range", range}}));
            connection.send(std::string_view(clip).substr(size_t(from)));
            return;
        }
        connection.send(test::responseHead(200, {{"Content-Length", size}}));
        connection.send(clip);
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
        QDir().mkpath(folder);
        mounted_ = mount("tideglass-test", folder_.constData(), "tmpfs", 0, options.constData()) == 0;
        if (!mounted_)
            error_ = QString::fromLocal8Bit(std::strerror(errno));
    }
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

class HostileDownloadsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<HostileServer> server_;
    const ClipvaleRepository repository_{};

    Wallpaper victim() const
    {
        return Wallpaper(QStringLiteral("Victim"), server_->origin() + "/victim/", server_->origin() + "/v.jpg", {});
    }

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
        if (outcome.failed()) {
            verifyWholeMatch(reply.failure, outcome.failureText());
            QCOMPARE(contentsOf(path), goodVideo);
        } else {
            QVERIFY2(!reply.wholeBody.empty(), "a broken reply counted as success");
            QCOMPARE(*outcome.value, path);
            QVERIFY(contentsOf(path) == QByteArray::fromStdString(reply.wholeBody));
        }
        QCOMPARE(everythingIn(home.downloadsFolder()), QStringList{goodName});
    }

    void hostilePageRepliesFailTheRead_data() { addRows(test::hostilePageReplies()); }

    void hostilePageRepliesFailTheRead()
    {
        QFETCH(int, row);
        const test::HostileReply reply = test::hostilePageReplies().at(size_t(row));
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
            connection.sendSlowly(clip, 1'000'000);
        });
        auto control = std::make_shared<DownloadControl>();
        QList<DownloadProgress> seen;
        bool onGuiThread = true;
        control->onProgress = [&](DownloadProgress progress) {
            onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
            seen.append(progress);
        };
        const auto outcome = runToEnd(download(control));
        QCOMPARE(outcome.failureText(), QString());
        QVERIFY(onGuiThread);
        QVERIFY2(seen.size() >= 3, qPrintable(QString::number(seen.size())));
        const qint64 size = qint64(test::hostileClip().size());
        for (qsizetype i = 0; i < seen.size(); ++i) {
            QCOMPARE(seen[i].totalBytes, size);
            if (i > 0)
                QVERIFY(seen[i].receivedBytes >= seen[i - 1].receivedBytes);
        }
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
            connection.send(std::string_view(clip).substr(0, 100'000));
            connection.stall();
        });
        auto control = std::make_shared<DownloadControl>();
        control->onProgress = [control](DownloadProgress progress) {
            if (progress.receivedBytes >= 100'000)
                control->cancel();
        };
        const auto outcome = runToEnd(download(control), std::chrono::seconds(10));
        QCOMPARE(outcome.failureText(), QStringLiteral("Download cancelled"));
        QVERIFY(control->partialPath.isEmpty());
        QCOMPARE(everythingIn(home.downloadsFolder()), QStringList{goodName});
        QCOMPARE(contentsOf(home.downloadsFolder() + "/" + goodName), goodVideo);
        control->onProgress = nullptr; // the control holds itself otherwise
    }

    void retryAfterACutConnection_data()
    {
        QTest::addColumn<bool>("honourRanges");
        QTest::addColumn<QString>("contentRangeStart");
        QTest::addColumn<QStringList>("secondAttemptRanges");
        QTest::newRow("ranges honoured") << true << QString() << QStringList{"bytes=500000-"};
        QTest::newRow("ranges ignored") << false << QString() << QStringList{"bytes=500000-"};
        QTest::newRow("another range given") << true << "0" << QStringList{"bytes=500000-", ""};
    }

    void retryAfterACutConnection()
    {
        QFETCH(bool, honourRanges);
        QFETCH(QString, contentRangeStart);
        QFETCH(QStringList, secondAttemptRanges);
        TemporaryHome home;
        server_->handle("/dl/victim.mp4", cutThenRanged(honourRanges, contentRangeStart.toStdString()));
        auto control = std::make_shared<DownloadControl>();

        const auto first = runToEnd(download(control));
        QVERIFY(first.failed());
        QVERIFY(!control->partialPath.isEmpty());
        QCOMPARE(QFileInfo(control->partialPath).size(), qint64(test::hostileClip().size() / 2));
        QVERIFY(QFileInfo(control->partialPath).fileName().startsWith(QLatin1Char('.')));
        QVERIFY(!control->partialPath.toLower().endsWith(QLatin1String(".mp4")));
        QCOMPARE(*runToEnd(repository_.listDownloadedWallpapers()).value, QStringList{});

        const auto second = runToEnd(download(control));
        QCOMPARE(second.failureText(), QString());
        QVERIFY(contentsOf(*second.value) == QByteArray::fromStdString(test::hostileClip()));
        QVERIFY(control->partialPath.isEmpty());
        QCOMPARE(everythingIn(home.downloadsFolder()), QStringList{goodName});
        QStringList ranges;
        for (const RawRequest& request : server_->requests()) {
            if (request.target == "/dl/victim.mp4")
                ranges.append(
                    QString::fromStdString(request.headers.count("range") ? request.headers.at("range") : ""));
        }
        QCOMPARE(ranges, QStringList{""} + secondAttemptRanges);
    }

    void failureWithoutAControlLeavesNoPartial()
    {
        TemporaryHome home;
        server_->handle("/dl/victim.mp4", cutThenRanged(true));
        QVERIFY(runToEnd(download()).failed());
        QCOMPARE(everythingIn(home.downloadsFolder()), QStringList{});
    }

    void orphanedPartialsAreRemovedAndNothingElse()
    {
        TemporaryHome home;
        QVERIFY(QDir().mkpath(home.downloadsFolder()));
        const QString folder = home.downloadsFolder() + "/";
        writeFile(folder + ".Neon-HD.mp4.1a2b.partial", "x");
        writeFile(folder + ".Other-4K.mp4.ffff.partial", "x");
        writeFile(folder + "Neon-HD.mp4", "x");
        writeFile(folder + "notes.partial", "x");
        QVERIFY(!runToEnd(repository_.removeOrphanedPartials()).failed());
        QCOMPARE(everythingIn(home.downloadsFolder()), (QStringList{"Neon-HD.mp4", "notes.partial"}));
    }

    void fullDiskFailsWithTheSystemsTextAndLeavesNothing()
    {
        TemporaryHome home;
        const SmallFileSystem disk(home.downloadsFolder(), "512k");
        if (!disk.mounted())
            QSKIP(qPrintable("no small file system to fill: mounting tmpfs failed: " + disk.error()));
        putGoodFile(home);
        server_->handle("/dl/victim.mp4", [](const RawRequest&, RawConnection& connection) {
            const std::string& clip = test::hostileClip();
            connection.send(test::responseHead(200, {{"Content-Length", std::to_string(clip.size())}}));
            connection.send(clip);
        });
        QCOMPARE(runToEnd(download()).failureText(), QStringLiteral("No space left on device"));
        QCOMPARE(everythingIn(home.downloadsFolder()), QStringList{goodName});
        QCOMPARE(contentsOf(home.downloadsFolder() + "/" + goodName), goodVideo);
    }
};

QTEST_GUILESS_MAIN(HostileDownloadsTest)
#include "tst_hostile_downloads.moc"
