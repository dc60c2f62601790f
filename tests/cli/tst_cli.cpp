// tideglass-cli against the bundled sample catalogue: real server, real
// process, real files under a temporary HOME.

#include "file_contents.h"
#include "fixture_server.h"
#include "hostile_replies.h"
#include "hostile_server.h"
#include "mp4_bytes.h"
#include "pagination_markups.h"
#include "sample_site_process.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <pty.h>

#include <atomic>
#include <sys/wait.h>
#include <unistd.h>

using namespace tideglass;
using test::contentsOf;

namespace {

// Both streams are kept apart, because the tests require that a failed command prints nothing to
// standard output. The exit code is -1 until a run fills it in.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

} // namespace

// The tests share one temporary HOME and one sample site, and Qt Test runs them in the order they
// are declared. Downloads from one test therefore stay on disk for the next, so a test that checks
// the whole folder empties it first, mostly through hostileVictim. A test that needs broken or
// unusual replies starts its own server and passes that origin to the command.
class CliTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;
    // Started in initTestCase; its origin is the one used when a test names no other.
    std::unique_ptr<test::SampleSiteProcess> site_;

    // Only starts the process and does not wait, which lets the signal test act while a download
    // is running. The two prepends run in reverse, so {"categories"} becomes --site, the origin,
    // categories.
    void startCli(QProcess& process, QStringList arguments, const QString& origin = {})
    {
        arguments.prepend(origin.isEmpty() ? site_->origin() : origin);
        arguments.prepend("--site");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Moves settings, cache and downloads into the temporary folder. The XDG variables have to
        // go as well, since they take precedence over HOME and would lead back to the real user's
        // folders.
        environment.insert("HOME", home_.path());
        environment.remove("XDG_CONFIG_HOME");
        environment.remove("XDG_CACHE_HOME"); // thumbnails, and the trash, under HOME
        environment.remove("XDG_DATA_HOME");
        process.setProcessEnvironment(environment);
        process.start(TIDEGLASS_CLI_EXECUTABLE, arguments);
    }

    CliRun cli(QStringList arguments, const QString& origin = {})
    {
        QProcess process;
        startCli(process, std::move(arguments), origin);
        // Waits at most a minute, so a command that hangs fails its test instead of blocking the
        // whole run.
        process.waitForFinished(60000);
        return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
    }

    // The command with its stderr and stdout on a terminal; yields all it wrote.
    QByteArray cliOnTerminal(const QStringList& arguments, const QString& origin)
    {
        QList<QByteArray> argv{TIDEGLASS_CLI_EXECUTABLE, "--site", origin.toUtf8()};
        for (const QString& argument : arguments)
            argv.append(argument.toUtf8());
        // These pointers lead into the byte arrays of argv, which must stay alive and unchanged
        // until execv. The closing null marks the end of the list for execv.
        std::vector<char*> pointers;
        for (QByteArray& argument : argv)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        // Converted before the fork, so the child has little left to do between fork and exec.
        const QByteArray home = home_.path().toUtf8();
        int terminal = -1;
        // The child gets the terminal as its standard input, output and error; the parent reads
        // the other end through this descriptor. Both output streams therefore arrive mixed in one
        // text.
        const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
        if (child == 0) {
            setenv("HOME", home.constData(), 1);
            unsetenv("XDG_CONFIG_HOME");
            execv(pointers[0], pointers.data());
            // Reached only if execv fails. _exit skips the exit handlers and buffers that the
            // child copied from the test process.
            _exit(127);
        }
        QByteArray written;
        char buffer[4096];
        // On Linux the read fails, rather than returning 0, once the child has closed its side;
        // both end the loop. Reading comes before waitpid, because a child facing a full terminal
        // buffer would wait forever for a reader.
        for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;)
            written.append(buffer, got);
        close(terminal);
        int status = 0;
        // Collects the child so that no zombie remains. Its status is not passed on: callers judge
        // by the text.
        waitpid(child, &status, 0);
        return written;
    }

    // A server together with a download folder that already holds a good file under the name the
    // next download will take. A failed download must leave exactly goodVideo there, and a
    // successful one must replace it.
    struct HostileVictim {
        test::HostileServer server;
        QString folder;
        QString goodFile;
        const QByteArray goodVideo = QByteArray::fromStdString(test::wholeMp4(300'000, 'G'));
    };

    std::unique_ptr<HostileVictim> hostileVictim()
    {
        auto victim = std::make_unique<HostileVictim>();
        // The page offers a single 4K link. Each test sets its own reply for the linked address,
        // so only the file transfer differs between them.
        victim->server.serve("/victim/", "<a href='/dl/victim.mp4'>4K</a>");
        victim->folder = home_.path() + "/Downloads/Orvik4kWallpaper";
        // Removes what earlier tests left, so that any extra entry found afterwards comes from the
        // test at hand.
        QDir(victim->folder).removeRecursively();
        QDir().mkpath(victim->folder);
        // Must equal the name the command builds from --title Victim and --4k, or the download
        // would land beside this file instead of on it.
        victim->goodFile = victim->folder + "/Victim-4K.mp4";
        QFile good(victim->goodFile);
        if (good.open(QIODevice::WriteOnly))
            good.write(victim->goodVideo);
        return victim;
    }

    static QStringList everythingIn(const QString& folder)
    {
        // Hidden entries count too: partial files begin with a dot and would otherwise go
        // unnoticed.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    static void addRows(const std::vector<test::HostileReply>& replies)
    {
        QTest::addColumn<int>("row");
        // A row carries only an index, and the test fetches the reply again by that index. The
        // function that supplies the replies must therefore return them in the same order on each
        // call.
        for (size_t row = 0; row < replies.size(); ++row)
            QTest::newRow(replies[row].name) << int(row);
    }

    static QJsonArray array(const QByteArray& json) { return QJsonDocument::fromJson(json).array(); }

private slots:
    void initTestCase()
    {
        QDir(home_.path()).mkdir("Downloads");
        site_ =
            std::make_unique<test::SampleSiteProcess>(TIDEGLASS_SAMPLE_SITE_EXECUTABLE, TIDEGLASS_SAMPLE_CONTENT_DIR);
        QVERIFY(site_->origin().startsWith("http://127.0.0.1:"));
    }

    void categoriesAreSortedRecordsWithFieldsInOrder()
    {
        const CliRun run = cli({"categories"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains("{\"name\":"));
        // Field order is checked on the raw text, because QJsonObject sorts its keys and would
        // hide it.
        QVERIFY(run.out.indexOf("\"name\"") < run.out.indexOf("\"slug\""));
        const QJsonArray categories = array(run.out);
        QVERIFY(categories.size() >= 12);
        for (qsizetype i = 1; i < categories.size(); ++i) {
            const QString previous = categories[i - 1].toObject()["name"].toString().toLower();
            // Compares neighbours without regard to case; equal names are allowed.
            QVERIFY2(previous <= categories[i].toObject()["name"].toString().toLower(), qPrintable(previous));
        }
    }

    void listingAndSearchGiveWallpapers()
    {
        const QJsonArray all = array(cli({"wallpapers"}).out);
        QCOMPARE(all.size(), 24); // the first page only
        const QJsonObject first = all.first().toObject();
        QVERIFY(first["pageUrl"].toString().startsWith(site_->origin() + "/"));
        QVERIFY(first["thumbnailUrl"].toString().startsWith("http"));
        const QString tag = array(cli({"categories"}).out).first().toObject()["slug"].toString();
        // A tag that was ignored would give the unfiltered list, so the result must differ from it
        // as well as be non-empty and no longer than one full page.
        const QJsonArray tagged = array(cli({"wallpapers", "--tag", tag}).out);
        QVERIFY(!tagged.isEmpty());
        QVERIFY(tagged.size() <= all.size());
        QVERIFY(tagged != all);
        // A search for nothing but spaces succeeds with an empty list instead of listing
        // everything.
        QCOMPARE(cli({"search", "   "}).out.trimmed(), QByteArray("[]"));
    }

    // --pages reaches the last wallpaper of the sample catalogue, each once;
    // fewer pages print the start of the same list.
    void pagesReachTheWholeCatalogue()
    {
        const QJsonArray whole = array(cli({"wallpapers", "--pages", "all"}).out);
        QCOMPARE(whole.size(), 240); // the sample catalogue's default
        QSet<QString> pageUrls;
        for (const QJsonValue& wallpaper : whole)
            pageUrls.insert(wallpaper.toObject()["pageUrl"].toString());
        // The set drops duplicates, so equal sizes prove that no wallpaper came twice from two
        // pages.
        QCOMPARE(pageUrls.size(), whole.size());
        // Three pages of 24 are the first 72 entries. Comparing whole arrays checks the order as
        // well as the content.
        QCOMPARE(array(cli({"wallpapers", "--pages", "3"}).out),
                 QJsonArray::fromVariantList(whole.toVariantList().mid(0, 72)));
        QCOMPARE(array(cli({"wallpapers", "--pages", "1"}).out), array(cli({"wallpapers"}).out));

        const QJsonArray firstResults = array(cli({"search", "city"}).out);
        const QJsonArray allResults = array(cli({"search", "city", "--pages", "all"}).out);
        QCOMPARE(firstResults.size(), 24);
        // The term must have more than one page of results, or --pages all would prove nothing
        // here.
        QVERIFY2(allResults.size() > firstResults.size(), QByteArray::number(allResults.size()));
        QCOMPARE(allResults.at(0), firstResults.at(0));
        QCOMPARE(cli({"search", " ", "--pages", "all"}).out.trimmed(), QByteArray("[]"));
    }

    void pagesFollowTheNextLinks_data() { test::addPaginationMarkupRows(); }

    // Every page of the listing, or the failure of the first page that fails:
    // never part of a listing reported as all of it.
    void pagesFollowTheNextLinks()
    {
        QFETCH(int, row);
        const test::PaginationMarkup markup = test::paginationMarkups().at(size_t(row));
        test::FixtureServer server;
        test::servePaginationMarkup(server, markup);
        const CliRun run = cli({"wallpapers", "--pages", "all"}, server.origin());
        QStringList requested;
        for (const std::string& target : server.targets())
            requested << QString::fromStdString(target);
        // The exact list of requests shows that each expected page was asked for in order, that
        // none was asked for twice and that the command stopped where it should.
        QCOMPARE(requested, QStringList{"/1/"} + markup.asked);
        if (!markup.failure.isEmpty()) {
            QCOMPARE(run.exitCode, 1);
            // Pages read before the failure must not be printed, since a script would take them
            // for the full listing.
            QVERIFY(run.out.isEmpty());
            QCOMPARE(QString::fromUtf8(run.err.trimmed()), markup.failure);
            return;
        }
        QCOMPARE(run.exitCode, 0);
        QStringList titles;
        for (const QJsonValue& wallpaper : array(run.out))
            titles << wallpaper.toObject()["title"].toString();
        QCOMPARE(titles, markup.titles);
    }

    void downloadWritesTheVideoAndTheListingShowsIt()
    {
        const QJsonObject wallpaper = array(cli({"wallpapers"}).out).first().toObject();
        const CliRun download =
            cli({"download", wallpaper["pageUrl"].toString(), "--4k", "--title", "Night City: Rain"});
        QCOMPARE(download.exitCode, 0);
        // The command prints one JSON string. The brackets turn it into an array, a form that
        // QJsonDocument accepts at top level.
        const QString path = QJsonDocument::fromJson("[" + download.out + "]").array().first().toString();
        // The colon of the title becomes an underscore in the file name, and the chosen quality is
        // appended.
        QCOMPARE(path, home_.path() + "/Downloads/Orvik4kWallpaper/Night City_ Rain-4K.mp4");
        QFile video(path);
        QVERIFY(video.open(QIODevice::ReadOnly));
        // An MP4 file begins with a four-byte box size, so the box type stands in bytes 4 to 7.
        QCOMPARE(video.read(12).mid(4, 4), QByteArray("ftyp")); // an MP4 header
        QCOMPARE(array(cli({"downloads"}).out).first().toString(), path);
    }

    void hostileFileRepliesNeverStoreAWrongFile_data() { addRows(test::hostileFileReplies()); }

    void hostileFileRepliesNeverStoreAWrongFile()
    {
        QFETCH(int, row);
        const test::HostileReply reply = test::hostileFileReplies().at(size_t(row));
        const auto victim = hostileVictim();
        victim->server.handle("/dl/victim.mp4", reply.reply);
        const CliRun run = cli({"download", victim->server.origin() + "/victim/", "--4k", "--title", "Victim"},
                               victim->server.origin());
        // Either outcome may be right for a reply, but nothing in between: success with the
        // complete body stored, or failure with the old file untouched. An empty wholeBody marks a
        // reply that must never succeed.
        if (run.exitCode == 0) {
            QVERIFY2(!reply.wholeBody.empty(), "a broken reply counted as success");
            QVERIFY(contentsOf(victim->goodFile) == QByteArray::fromStdString(reply.wholeBody));
        } else {
            QCOMPARE(run.exitCode, 1);
            // Anchored, so the whole message has to match and not just a part of it.
            const QRegularExpression failure(QRegularExpression::anchoredPattern(reply.failure));
            QVERIFY2(failure.match(QString::fromUtf8(run.err.trimmed())).hasMatch(), run.err.constData());
            QVERIFY(contentsOf(victim->goodFile) == victim->goodVideo);
        }
        // A path is printed exactly when the download succeeded.
        QVERIFY(run.out.isEmpty() == (run.exitCode != 0));
        // Neither outcome may leave a partial file behind.
        QCOMPARE(everythingIn(victim->folder), QStringList{"Victim-4K.mp4"});
    }

    void hostilePageRepliesFailTheRead_data() { addRows(test::hostilePageReplies()); }

    void hostilePageRepliesFailTheRead()
    {
        QFETCH(int, row);
        const test::HostileReply reply = test::hostilePageReplies().at(size_t(row));
        test::HostileServer server;
        server.handle("/1/", reply.reply);
        const CliRun run = cli({"wallpapers"}, server.origin());
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        const QRegularExpression failure(QRegularExpression::anchoredPattern(reply.failure));
        QVERIFY2(failure.match(QString::fromUtf8(run.err.trimmed())).hasMatch(), run.err.constData());
    }

    void progressBarOnlyOnATerminal()
    {
        const auto victim = hostileVictim();
        victim->server.handle("/dl/victim.mp4", [](const test::RawRequest&, test::RawConnection& connection) {
            const std::string& clip = test::hostileClip();
            // The announced length gives the progress bar its total; without one there would be no
            // percentage to check.
            connection.send(test::responseHead(200, {{"Content-Length", std::to_string(clip.size())}}));
            connection.sendSlowly(clip, 2'000'000);
        });
        const QStringList arguments{"download", victim->server.origin() + "/victim/", "--4k", "--title", "Victim"};
        const QByteArray onTerminal = cliOnTerminal(arguments, victim->server.origin());
        // The carriage return puts each new state over the previous one on the same line. Only the
        // final, full bar is checked, as the states before it depend on timing.
        QVERIFY2(onTerminal.contains("\r[##############################] 100%  1.0 / 1.0 MB"), onTerminal.constData());
        // The end of the printed JSON path, with its closing quote, shows that the result is still
        // written when a bar is drawn.
        QVERIFY(onTerminal.contains("Victim-4K.mp4\""));

        // The same download with both streams on pipes: standard error must stay empty, so that
        // scripts and logs get no bar. It replaces the file stored by the run before.
        const CliRun piped = cli(arguments, victim->server.origin());
        QCOMPARE(piped.exitCode, 0);
        QCOMPARE(piped.err, QByteArray());
        QCOMPARE(everythingIn(victim->folder), QStringList{"Victim-4K.mp4"});
    }

    // A transfer cut halfway is tried again and resumed where the server
    // proves the file the same; once the retries are used up the failure
    // stands and the old file stays.
    void retriesResumeACutDownload_data()
    {
        QTest::addColumn<int>("cutAttempts");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("ranges");
        // The clip has 1000000 bytes. The first answer stops after 500000, so the retry asks for
        // the rest from byte 500000. An empty string stands for a request without a Range header.
        QTest::newRow("resumed at the first retry") << 1 << 0 << QStringList{"", "bytes=500000-"};
        // Here the second answer is cut as well, after 250000 of the remaining 500000 bytes, and
        // the single retry is spent.
        QTest::newRow("retries used up") << 2 << 1 << QStringList{"", "bytes=500000-"};
    }

    void retriesResumeACutDownload()
    {
        QFETCH(int, cutAttempts);
        QFETCH(int, exitCode);
        QFETCH(QStringList, ranges);
        const auto victim = hostileVictim();
        const std::string& clip = test::hostileClip();
        // Held through a shared pointer, because the handler's own copies of captured values are
        // const while the count has to change.
        auto attempts = std::make_shared<std::atomic<int>>(0);
        victim->server.handle("/dl/victim.mp4", [=, &clip](const test::RawRequest& request,
                                                           test::RawConnection& connection) {
            // A request without a range starts at byte 0 and gets a 200 reply; a resumed one gets
            // 206 and only the remainder.
            const size_t from = request.rangeFrom() ? size_t(*request.rangeFrom()) : 0;
            const std::string range = "bytes " + std::to_string(from) + "-" + std::to_string(clip.size() - 1) + "/" +
                                      std::to_string(clip.size());
            // The ETag is the same on each attempt, which is what lets the client trust that its
            // first half still fits. Content-Length counts only the bytes from the requested
            // start, 500000 on the resumed attempt.
            std::vector<std::pair<std::string, std::string>> headers{{"ETag", "\"a\""},
                                                                     {"Content-Length",
                                                                      std::to_string(clip.size() - from)}};
            if (from > 0)
                headers.emplace_back("Content-Range", range);
            connection.send(test::responseHead(from > 0 ? 206 : 200, headers));
            const std::string_view rest = std::string_view(clip).substr(from);
            // A cut reply sends half of what its Content-Length promised, so the client can tell
            // that it is incomplete. With cutAttempts at 1, attempt 0 is cut and attempt 1 is
            // whole.
            connection.send((*attempts)++ < cutAttempts ? rest.substr(0, rest.size() / 2) : rest);
        });
        // The first row allows two retries and needs one; the second allows one, which is cut too.
        const CliRun run = cli({"download", victim->server.origin() + "/victim/", "--4k", "--title", "Victim",
                                "--retries", QString::number(cutAttempts == 1 ? 2 : 1)},
                               victim->server.origin());
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains("- retrying in 1 s"), run.err.constData());
        QVERIFY(contentsOf(victim->goodFile) == (exitCode == 0 ? QByteArray::fromStdString(clip) : victim->goodVideo));
        QCOMPARE(everythingIn(victim->folder), QStringList{"Victim-4K.mp4"});
        QStringList asked;
        for (const test::RawRequest& request : victim->server.requests()) {
            // The request for the wallpaper page is left out, so the list holds just the file's
            // attempts in order.
            if (request.target == "/dl/victim.mp4")
                asked.append(QString::fromStdString(request.headers.count("range") ? request.headers.at("range") : ""));
        }
        QCOMPARE(asked, ranges);
    }

    // Ctrl+C or SIGTERM while the file arrives: the download ends at once,
    // its partial file goes with it, and the exit tells of the signal.
    void signalRemovesThePartial_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
    }

    void signalRemovesThePartial()
    {
        QFETCH(int, signal);
        const auto victim = hostileVictim();
        victim->server.handle("/dl/victim.mp4", [](const test::RawRequest&, test::RawConnection& connection) {
            const std::string& clip = test::hostileClip();
            // Announces the full length but sends only 100000 bytes before stalling, so the
            // download cannot finish before the signal arrives.
            connection.send(
                test::responseHead(200, {{"Content-Length", std::to_string(clip.size())}, {"ETag", "\"a\""}}));
            connection.send(std::string_view(clip).substr(0, 100'000));
            connection.stall();
        });
        QProcess process;
        startCli(process, {"download", victim->server.origin() + "/victim/", "--4k", "--title", "Victim"},
                 victim->server.origin());
        const auto partialHasArrived = [&] {
            const QStringList partials = QDir(victim->folder).entryList({".*.partial"}, QDir::Files | QDir::Hidden);
            // The exact size shows that everything sent so far is on disk. A signal sent earlier
            // might come before there was a partial file to remove.
            return partials.size() == 1 && QFileInfo(victim->folder + "/" + partials[0]).size() == 100'000;
        };
        QTRY_VERIFY_WITH_TIMEOUT(partialHasArrived(), 60'000);
        QCOMPARE(::kill(pid_t(process.processId()), signal), 0);
        QVERIFY(process.waitForFinished(60'000));
        // A process killed by the signal itself would count as a crash; a normal exit shows that
        // the command caught it and cleaned up.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // The shell convention for signals: 130 for SIGINT (2) and 143 for SIGTERM (15).
        QCOMPARE(process.exitCode(), 128 + signal);
        QCOMPARE(process.readAllStandardError().trimmed(), QByteArray("Download cancelled"));
        QCOMPARE(everythingIn(victim->folder), QStringList{"Victim-4K.mp4"});
        QVERIFY(contentsOf(victim->goodFile) == victim->goodVideo);
    }

    // Each file with its size, resolution and length (none for a file that
    // is no video); delete moves one to the trash.
    void longListingAndDelete()
    {
        const QString folder = home_.path() + "/Downloads/Orvik4kWallpaper";
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        QFile text(folder + "/x.mp4");
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("no video");
        text.close();
        // Setting a file time needs an open file. The text was written and closed before, since
        // writing it out later would reset the time to now.
        QVERIFY(text.open(QIODevice::Append));
        // One minute back, so the two files have clearly different times and the clip is the newer
        // one.
        QVERIFY(text.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        text.close();
        QVERIFY(QFile::copy(TIDEGLASS_TEST_CLIP_DIR "/testsrc-3s-640x360.mp4", folder + "/Clip-HD.mp4"));

        const CliRun listed = cli({"downloads", "--long"});
        QCOMPARE(listed.exitCode, 0);
        const QJsonArray files = QJsonDocument::fromJson(listed.out).array();
        QCOMPARE(files.size(), 2);
        const QJsonObject clip = files[0].toObject();
        // QJsonObject returns its keys sorted, so this checks which fields exist; their printed
        // order is checked further down on the raw text.
        QCOMPARE(clip.keys(), (QStringList{"length", "path", "resolution", "size", "sizeText"}));
        QCOMPARE(clip["path"].toString(), folder + "/Clip-HD.mp4");
        QCOMPARE(clip["size"].toInteger(), QFileInfo(folder + "/Clip-HD.mp4").size());
        QCOMPARE(clip["resolution"].toString(), QString("640x360"));
        QCOMPARE(clip["length"].toString(), QString("0:03"));
        QVERIFY(clip["sizeText"].toString().endsWith(" kB"));
        const QJsonObject notVideo = files[1].toObject();
        // The text "no video" has 8 bytes. Size is known for any file, while resolution and length
        // are null when it cannot be read as video.
        QCOMPARE(notVideo["size"].toInteger(), 8);
        QVERIFY(notVideo["resolution"].isNull());
        QVERIFY(notVideo["length"].isNull());
        QVERIFY(listed.out.indexOf("\"path\"") < listed.out.indexOf("\"size\"")); // fields in order

        const CliRun deleted = cli({"delete", folder + "/Clip-HD.mp4"});
        QCOMPARE(deleted.exitCode, 0);
        QVERIFY(!QFile::exists(folder + "/Clip-HD.mp4"));
        // With XDG_DATA_HOME removed, the desktop trash lies in its default place under the
        // temporary HOME.
        const QString inTrash = home_.path() + "/.local/share/Trash/files/Clip-HD.mp4";
        QCOMPARE(QJsonDocument::fromJson("[" + deleted.out + "]").array().first().toString(), inTrash);
        QVERIFY(QFile::exists(inTrash));

        // The file is in the trash by now, so deleting it again is a failure with exit code 1,
        // while delete without a path is a usage error with exit code 2.
        const CliRun missing = cli({"delete", folder + "/Clip-HD.mp4"});
        QCOMPARE(missing.exitCode, 1);
        QVERIFY(!missing.err.trimmed().isEmpty());
        QCOMPARE(cli({"delete"}).exitCode, 2);
    }

    void failuresAndUsage()
    {
        test::FixtureServer broken;
        broken.serveHtml("/", "oops", 500);
        const CliRun failed = cli({"categories"}, broken.origin());
        // Exit code 1 stands for a command that ran and failed, 2 for a command line that was
        // refused.
        QCOMPARE(failed.exitCode, 1);
        QCOMPARE(failed.err.trimmed(), QByteArray("Exception: Failed to load categories"));
        QCOMPARE(cli({"frobnicate"}).exitCode, 2);
        QCOMPARE(cli({"download", "http://x/"}).exitCode, 2); // neither --hd nor --4k
        QCOMPARE(cli({"download", "http://x/", "--hd", "--retries", "-1"}).exitCode, 2);
        // A page count must be a positive number or "all"; zero, negative numbers, other words and
        // an empty value are refused.
        for (const char* pages : {"0", "-2", "some", ""})
            QCOMPARE(cli({"wallpapers", "--pages", pages}).exitCode, 2);
        QVERIFY(cli({}).err.contains("usage:"));
    }
};

// Creates only a core application, so the test needs no display.
QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
