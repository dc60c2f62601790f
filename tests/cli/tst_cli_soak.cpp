// A soak of the command line's downloads: hundreds of them, a few at a time,
// from a server that answers each one at random (seeded, so a failure can be
// replayed) with a good body, a slow one, one that pauses, or one of the
// broken replies of the hostile table. Whatever happens, each download either
// saves exactly the good bytes or fails with the file that was there before
// intact, and nothing stray is left in the folder.

#include "file_contents.h"
#include "hostile_replies.h"
#include "hostile_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <deque>
#include <random>
#include <thread>

using namespace tideglass;
using test::contentsOf;

namespace {

constexpr int downloadCount = 300;
constexpr int atATime = 4;
// The picks repeat for this seed only while the number of replies stays the same and the standard
// library maps random numbers to a range the same way, so adding a reply can change which one each
// download gets.
constexpr std::mt19937::result_type seed = 20261217;

std::string goodHead()
{
    return test::responseHead(200, {{"Content-Type", "video/mp4"},
                                    {"Content-Length", std::to_string(test::hostileClip().size())}});
}

// The good answers, besides the hostile table's: whole at once, slowly, and
// with a pause of a second and a half in the middle.
std::vector<test::HostileReply> goodReplies()
{
    const std::string& clip = test::hostileClip();
    // Each entry has a name, a handler, the pattern of the expected error and the expected bytes.
    // The empty pattern means that no failure is accepted, so these three must exit with 0.
    return {
        {"good",
         [](const test::RawRequest&, test::RawConnection& c) { c.send(goodHead()) && c.send(test::hostileClip()); },
         QString(), clip},
        {"good, slowly",
         [](const test::RawRequest&, test::RawConnection& c) {
             c.send(goodHead()) && c.sendSlowly(test::hostileClip(), 4'000'000);
         },
         QString(), clip},
        {"good, with a pause",
         [](const test::RawRequest&, test::RawConnection& c) {
             const std::string_view clip = test::hostileClip();
             // A failed send ends the chain, so there is no pause for a connection that is gone.
             // An odd size is no problem: 5 bytes go out as 2 and then 3.
             if (c.send(goodHead()) && c.send(clip.substr(0, clip.size() / 2))) {
                 std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                 c.send(clip.substr(clip.size() / 2));
             }
         },
         QString(), clip},
    };
}

struct Download {
    int number = 0;
    // Borrowed from the list of replies in the test, which must be complete before the first
    // pointer is taken, as a growing vector moves its elements.
    const test::HostileReply* reply = nullptr;
    QString target;
    QByteArray previous;
    // Stays -1 unless the process ends normally, and as that is neither 0 nor 1 the check of the
    // exit code fails.
    int exitCode = -1;
    QByteArray err;
};

} // namespace

class CliSoakTest : public QObject {
    Q_OBJECT

private slots:
    void everyDownloadSavesTheGoodBytesOrKeepsThePreviousFile()
    {
        QTemporaryDir home;
        const QString folder = home.path() + "/Downloads/Orvik4kWallpaper";
        QVERIFY(QDir().mkpath(folder));
        std::vector<test::HostileReply> replies = goodReplies();
        for (test::HostileReply& reply : test::hostileFileReplies())
            replies.push_back(std::move(reply));

        test::HostileServer server;
        std::mt19937 random(seed);
        std::uniform_int_distribution<size_t> pick(0, replies.size() - 1);
        // Created at full size because the queue and the process handlers keep pointers to the
        // elements.
        std::vector<Download> downloads(downloadCount);
        for (int i = 0; i < downloadCount; ++i) {
            Download& download = downloads[size_t(i)];
            const std::string slug = "soak-" + std::to_string(i);
            download.number = i;
            download.reply = &replies[pick(random)];
            download.target = folder + QString("/Soak %1-4K.mp4").arg(i);
            download.previous = "the file before, " + QByteArray::number(i);
            QFile previous(download.target);
            QVERIFY(previous.open(QIODevice::WriteOnly) && previous.write(download.previous) > 0);
            server.serve("/" + slug + "/", "<a href='/dl/" + slug + ".mp4'>4K</a>");
            server.handle("/dl/" + slug + ".mp4", download.reply->reply);
        }

        runAll(downloads, server.origin(), home.path());

        for (const Download& download : downloads) {
            const QString what = QString("download %1 (%2, seed %3): exit %4, %5")
                                     .arg(download.number)
                                     .arg(download.reply->name)
                                     .arg(seed)
                                     .arg(download.exitCode)
                                     .arg(QString::fromUtf8(download.err.trimmed()));
            if (download.exitCode == 0) {
                // An empty wholeBody marks a reply that no download may report as saved.
                QVERIFY2(!download.reply->wholeBody.empty(), qPrintable("a broken reply saved: " + what));
                QVERIFY2(contentsOf(download.target) == QByteArray::fromStdString(download.reply->wholeBody),
                         qPrintable("not the good bytes: " + what));
            } else {
                QVERIFY2(download.exitCode == 1, qPrintable(what));
                // Anchored, so the whole trimmed error output has to match and not just a part of
                // it.
                const QRegularExpression failure(QRegularExpression::anchoredPattern(download.reply->failure));
                QVERIFY2(!download.reply->failure.isEmpty() &&
                             failure.match(QString::fromUtf8(download.err.trimmed())).hasMatch(),
                         qPrintable(what));
                QVERIFY2(contentsOf(download.target) == download.previous, qPrintable("previous file lost: " + what));
            }
        }
        // Only the targets: no partial file, no record, nothing else.
        const QStringList left =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // A download replaces its target or leaves it, so the count is the same however many
        // failed.
        QCOMPARE(left.size(), downloadCount);
        for (const QString& name : left)
            QVERIFY2(QRegularExpression("^Soak \\d+-4K\\.mp4$").match(name).hasMatch(), qPrintable(name));
    }

private:
    // Runs every download through the CLI, atATime of them at once.
    void runAll(std::vector<Download>& downloads, const QString& origin, const QString& home)
    {
        // The program runs with the temporary folder as its home, so it works on the targets
        // prepared there and not on the user's files; an inherited XDG_CONFIG_HOME could still
        // point outside it.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home);
        environment.remove("XDG_CONFIG_HOME");
        std::deque<Download*> waiting;
        for (Download& download : downloads)
            waiting.push_back(&download);
        int running = 0;
        // A lambda cannot name itself, so it is handed to itself as an argument. The finished
        // handler keeps a copy, which still refers to the same queue and counter.
        auto startNext = [&](auto& self) -> void {
            if (waiting.empty())
                return;
            Download* download = waiting.front();
            waiting.pop_front();
            auto* process = new QProcess(this);
            process->setProcessEnvironment(environment);
            connect(process, &QProcess::finished, this, [&, download, process, self] {
                download->exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
                download->err = process->readAllStandardError();
                process->deleteLater();
                // Lowered before the next start, so no more than atATime processes are counted at
                // once. Both happen without returning to the event loop, so the wait below never
                // sees the gap between them.
                --running;
                self(self);
            });
            ++running;
            process->start(TIDEGLASS_CLI_EXECUTABLE,
                           {"--site", origin, "download", QString("%1/soak-%2/").arg(origin).arg(download->number),
                            "--4k", "--title", QString("Soak %1").arg(download->number)});
        };
        // Starts the first 4; from then on each finished process starts one more until the queue
        // is empty.
        for (int i = 0; i < atATime; ++i)
            startNext(startNext);
        // Waiting runs the event loop, which delivers the finished signals. The limit is 25
        // minutes for all the downloads together.
        QTRY_VERIFY_WITH_TIMEOUT(running == 0 && waiting.empty(), 1'500'000);
    }
};

QTEST_GUILESS_MAIN(CliSoakTest)
#include "tst_cli_soak.moc"
