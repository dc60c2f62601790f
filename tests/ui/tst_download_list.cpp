// The window's download list: its rows as the download action fills them,
// against real servers on 127.0.0.1 and real files under a temporary HOME,
// checked throughout by QAbstractItemModelTester.

#include "core/owned_threads.h"
#include "download_list.h"
#include "download_texts.h"
#include "file_contents.h"
#include "fixture_server.h"
#include "hostile_server.h"
#include "message_host.h"
#include "message_log.h"
#include "mp4_bytes.h"
#include "opened_urls.h"
#include "repository/clipvale_repository.h"
#include "run_task.h"
#include "site/records.h"
#include "site/site_address.h"
#include "temporary_home.h"
#include "transfer_rate.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>

// Drives the download list the way the window does: a QML detail-screen state starts each
// download, and the tests read the row's roles until the expected status appears. Two kinds of
// server answer the requests: one gives canned pages and files, the other hands the open
// connection to the test, which can then cut, stall or resume a transfer. Servers and the home
// folder are locals of a test, while the engine, screen, list, model tester and message log are
// rebuilt around it by init() and cleanup(). The site's base URL has to be overridden before a
// download starts. The plugin import above all else lets the inline QML resolve its Tideglass
// import.
Q_IMPORT_QML_PLUGIN(TideglassPlugin)

using namespace tideglass;
using test::contentsOf;
using test::MessageLog;
using namespace tideglass::ui;
using Status = DownloadList::Status;

namespace {

QByteArray videoBytes(int size)
{
    return QByteArray::fromStdString(test::wholeMp4(size_t(size)));
}

// A detail page with its two links, and the video behind each.
void serveWallpaper(test::FixtureServer& server, const std::string& slug, const QByteArray& video, int status = 200,
                    int delayMs = 0)
{
    // Both links lead to files registered below with the same body, so a test may choose either
    // quality and compare with the same bytes.
    server.serveHtml("/" + slug + "/",
                     "<a href='/dl/hd/" + slug + ".mp4'>HD</a><a href='/dl/4k/" + slug + ".mp4'>4K</a>");
    test::CannedResponse file;
    file.status = status;
    file.body = video.toStdString();
    file.contentType = "video/mp4";
    // The delay applies to the file alone. The detail page is answered without it, so a delayed
    // download waits at the transfer and not at the page.
    file.delayMs = delayMs;
    // Calling this again with the same slug replaces the earlier answer; the retry test turns a
    // 503 into a 200 that way.
    server.serve("/dl/hd/" + slug + ".mp4", file);
    server.serve("/dl/4k/" + slug + ".mp4", file);
}

// The slug must be one whose page was served: "sea" gives the page address origin + "/sea/", which
// is the path serveWallpaper registers.
Wallpaper wallpaperAt(const test::FixtureServer& server, const QString& title, const QString& slug)
{
    return Wallpaper(title, server.origin() + "/" + slug + "/", server.origin() + "/p.jpg", {});
}

// A site whose video file is answered byte by byte by the test: the detail
// page, and the file's request handed to answerFile.
class RawSite {
public:
    RawSite()
    {
        // Done in the constructor so that the base URL already points here when the test starts
        // its download.
        overrideSiteBaseUrl(server_.origin());
        server_.serve("/clip/", "<a href='/dl/hd/clip.mp4'>HD</a><a href='/dl/4k/clip.mp4'>4K</a>");
    }
    Wallpaper wallpaper() const
    {
        return Wallpaper("Clip", server_.origin() + "/clip/", server_.origin() + "/p.jpg", {});
    }
    // Only the HD path gets the handler, so tests with this site download with is4k false. The
    // handler captures the test's locals by reference, and those have to be declared before the
    // site so that they outlive it.
    void answerFile(test::RawHandler handler) { server_.handle("/dl/hd/clip.mp4", std::move(handler)); }
    std::vector<test::RawRequest> requests() const { return server_.requests(); }

private:
    test::HostileServer server_;
};

std::string clipOf(size_t size)
{
    return test::wholeMp4(size, 'c');
}

// The file's validator proves that a retry may resume it.
const std::string clipEtag = "\"clip\"";

// Announces the length it is given, whatever the handler sends afterwards. A body that ends early,
// 120,000 bytes of an announced 300,000 for example, is thereby recognisable as cut.
std::string videoHead(size_t length)
{
    return test::responseHead(200, {{"Content-Type", "video/mp4"},
                                    {"Content-Length", std::to_string(length)},
                                    {"ETag", clipEtag}});
}

// The clip from byte `from` on, as a 206 that resumes it.
void sendRest(test::RawConnection& connection, const std::string& clip, size_t from)
{
    // The last position in a Content-Range is inclusive, hence the minus one: resuming a
    // 300,000-byte clip at 120,000 gives "bytes 120000-299999/300000".
    const std::string range =
        "bytes " + std::to_string(from) + "-" + std::to_string(clip.size() - 1) + "/" + std::to_string(clip.size());
    // Content-Length counts only the rest, 180,000 bytes in that example, while the total stands
    // in Content-Range. The && sends no body when sending the head reported failure.
    connection.send(test::responseHead(206, {{"Content-Type", "video/mp4"},
                                             {"ETag", clipEtag},
                                             {"Content-Length", std::to_string(clip.size() - from)},
                                             {"Content-Range", range}})) &&
        connection.send(std::string_view(clip).substr(from));
}

// Every file in the folder, hidden ones (a kept partial file) included.
QStringList filesIn(const QString& folder)
{
    // QDir sorts by name unless told otherwise, so a partial file comes before its
    // ".partial.resume" companion, which the quit test relies on. A folder that doesn't exist
    // gives an empty list.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and for data-driven tests
// around each data row, so no row, message or threshold set on the list carries over to the next.
class DownloadListTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QObject> screen_; // a detail screen's state, made by the engine so it finds the window's objects
    // Not owned here. The QPointer turns null by itself when the list is destroyed.
    QPointer<DownloadList> list_;
    std::unique_ptr<QAbstractItemModelTester> tester_;
    std::unique_ptr<MessageLog> messages_;

    // Goes through the property and function names that QML sees, so renaming either in the QML
    // breaks this at run time and not at compile time. It returns once the row exists, long before
    // the transfer has ended.
    void download(const Wallpaper& wallpaper, bool is4k)
    {
        screen_->setProperty("wallpaper", QVariant::fromValue(wallpaper));
        QMetaObject::invokeMethod(screen_.get(), "download", Q_ARG(bool, is4k));
    }

    // Row 0 is the newest download, so tests with a single download read row 0 throughout.
    QVariant at(int row, int role) const { return list_->data(list_->index(row), role); }
    // The role carries the status as a number. An invalid QVariant would convert to 0 and read as
    // the status with that value, so tests that wait for rows check the count first.
    Status statusAt(int row) const { return Status(at(row, DownloadList::StatusRole).toInt()); }

private slots:
    void init()
    {
        engine_ = std::make_unique<QQmlEngine>();
        QQmlComponent component(engine_.get());
        // The source is given inline, so the component is ready at once and create() can follow
        // without waiting for a load.
        component.setData("import Tideglass\nWallpaperDetailScreenState {}", QUrl());
        screen_.reset(component.create());
        // QVERIFY leaves init() on failure, so the lookup of the list below never runs on a null
        // screen.
        QVERIFY(screen_);
        list_ = DownloadList::of(screen_.get());
        QVERIFY(list_);
        // In QtTest mode a broken model rule, such as a wrong row insertion, is reported as a
        // failure of the running test.
        tester_ =
            std::make_unique<QAbstractItemModelTester>(list_, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Attached before any download starts, so that the log begins with the first
        // "Downloading..." message and tests can compare the whole sequence.
        messages_ = std::make_unique<MessageLog>(MessageHost::of(screen_.get()));
    }

    void cleanup()
    {
        // Downloads still running end with their list gone, reporting to no one.
        messages_.reset();
        // The users go before what they use: the tester watches the list, and the screen was
        // created by the engine, so the engine goes last.
        tester_.reset();
        screen_.reset();
        engine_.reset();
    }

    void rowTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Units are decimal: 12,345,678 / 1,000,000 gives 12.3 MB. A total of -1 stands for an
        // unknown size and drops the "of" part.
        QTest::newRow("bytes of a known size") << bytesText(12'345'678, 80'000'000) << "12.3 MB of 80.0 MB";
        QTest::newRow("bytes of an unknown size") << bytesText(12'345'678, -1) << "12.3 MB";
        // Below a thousand the count is shown in whole bytes without a decimal.
        QTest::newRow("nothing yet of a small file") << bytesText(0, 950) << "0 bytes of 950 bytes";
        QTest::newRow("gigabytes") << bytesText(1'500'000'000, 2'000'000'000) << "1.5 GB of 2.0 GB";
        // 1,250,000 bytes are 1.25 MB, which is rounded up to 1.3.
        QTest::newRow("speed") << speedText(1'250'000) << "1.3 MB/s";
        QTest::newRow("slow speed") << speedText(800) << "800 bytes/s";
        // Time left is rounded up to whole seconds, so a download that still runs doesn't show 0
        // s.
        QTest::newRow("a fraction of a second left") << timeLeftText(0.2) << "1 s left";
        QTest::newRow("seconds left") << timeLeftText(44.1) << "45 s left";
        // The minute form starts at exactly 60 seconds and keeps the zero seconds.
        QTest::newRow("exactly a minute left") << timeLeftText(60) << "1 min 0 s left";
        // Rounding up comes before the split: 199.5 becomes 200 seconds, which is 3 min 20 s.
        QTest::newRow("minutes left") << timeLeftText(199.5) << "3 min 20 s left";
        // 3900 seconds are 65 minutes. From an hour on, the seconds are left out.
        QTest::newRow("hours left") << timeLeftText(3900) << "1 h 5 min left";
    }

    void rowTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    // Counts (time in ms, bytes so far) and the speed read at a moment.
    void speedOverTheLastSeconds_data()
    {
        using Counts = QList<QPair<qint64, qint64>>;
        QTest::addColumn<Counts>("counts");
        QTest::addColumn<qint64>("nowMs");
        QTest::addColumn<double>("bytesPerSecond");
        // A speed needs two counts to span a time; with none or one the answer is 0.
        QTest::newRow("no count") << Counts{} << qint64(1000) << 0.0;
        QTest::newRow("one count") << Counts{{0, 500}} << qint64(1000) << 0.0;
        QTest::newRow("steady") << Counts{{0, 0}, {500, 500}, {1000, 1000}} << qint64(1000) << 1000.0;
        // Only the last seconds count: an early burst is forgotten.
        QTest::newRow("burst then steady")
            << Counts{{0, 0}, {100, 1'000'000}, {4000, 1'003'000}, {5000, 1'004'000}, {7000, 1'006'000}} << qint64(7000)
            << 1000.0;
        // The time runs up to the moment of reading, not to the last count: 2000 bytes over the 2
        // seconds until 2000 ms give 1000 bytes per second, though they all arrived in the first.
        QTest::newRow("sinks while nothing arrives") << Counts{{0, 0}, {1000, 2000}} << qint64(2000) << 1000.0;
        // The last bytes came at 1000 ms and the reading is at 4000 ms, so three seconds without a
        // byte are enough to bring the speed to 0.
        QTest::newRow("nothing for a whole window") << Counts{{0, 0}, {1000, 2000}} << qint64(4000) << 0.0;
        // A lower count is a transfer that started over: its old counts go.
        QTest::newRow("started over") << Counts{{0, 0}, {1000, 900'000}, {1500, 100}, {2500, 1100}} << qint64(2500)
                                      << 1000.0;
    }

    // Two rows worked through: in the burst, 3000 bytes arrive from 4000 to 7000 ms, so the speed
    // is 1000 and the early million has no part in it. In the restart, the count falls from
    // 900,000 to 100, and only the 1000 bytes from 1500 to 2500 ms are measured.
    void speedOverTheLastSeconds()
    {
        using Counts = QList<QPair<qint64, qint64>>;
        QFETCH(Counts, counts);
        QFETCH(qint64, nowMs);
        QFETCH(double, bytesPerSecond);
        TransferRate rate;
        for (const auto& [atMs, bytes] : counts)
            rate.add(atMs, bytes);
        // QCOMPARE allows doubles a tiny relative difference, but an expected 0.0 has to be
        // matched exactly.
        QCOMPARE(rate.bytesPerSecond(nowMs), bytesPerSecond);
    }

    void rowsNewestFirstWithHowEachEnded()
    {
        test::TemporaryHome home;
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        const QByteArray video = videoBytes(300'000);
        serveWallpaper(server, "sea", video);
        // This page loads but holds no link, so the download fails before any file is requested.
        server.serveHtml("/broken/", "<p>no links</p>");
        QSignalSpy counted(list_, &DownloadList::countChanged);

        // The title carries markup on purpose: the row must hand it out unchanged.
        download(wallpaperAt(server, "Sea <b>waves</b>", "sea"), false);
        download(wallpaperAt(server, "Broken", "broken"), true);
        // Checked without waiting, since both rows have to exist as soon as the action returns,
        // whatever the servers do later.
        QCOMPARE(list_->count(), 2);
        QCOMPARE(counted.size(), 2);
        QVERIFY(list_->active());
        QCOMPARE(at(0, DownloadList::TitleRole).toString(), QString("Broken"));
        QCOMPARE(at(0, DownloadList::QualityRole).toString(), QString("4K"));
        QCOMPARE(at(1, DownloadList::TitleRole).toString(), QString("Sea <b>waves</b>"));
        QCOMPARE(at(1, DownloadList::QualityRole).toString(), QString("HD"));
        QCOMPARE(at(1, DownloadList::StatusTextRole).toString(), QString("Downloading"));

        // QTRY keeps the event loop turning while it polls. The list is active as long as either
        // download runs, so both have ended after this line.
        QTRY_VERIFY(!list_->active());
        QCOMPARE(statusAt(0), DownloadList::Failed);
        QCOMPARE(at(0, DownloadList::StatusTextRole).toString(), QString("Exception: No download link found"));
        QCOMPARE(at(0, DownloadList::FilePathRole).toString(), QString());
        QCOMPARE(statusAt(1), DownloadList::Saved);
        QCOMPARE(at(1, DownloadList::StatusTextRole).toString(), QString("Saved"));
        const QString saved = at(1, DownloadList::FilePathRole).toString();
        // Only the start and end of the file name are pinned; how the markup between them is
        // turned into a name is left open.
        QVERIFY(saved.startsWith(home.downloadsFolder() + "/Sea ") && saved.endsWith("-HD.mp4"));
        QCOMPARE(contentsOf(saved), video);
        QCOMPARE(at(1, DownloadList::ProgressRole).toDouble(), 1.0);
        QCOMPARE(at(1, DownloadList::SpeedTextRole).toString(), QString());
        QCOMPARE(at(1, DownloadList::TimeLeftTextRole).toString(), QString());

        // The action's messages are the same as without the list.
        QCOMPARE(messages_->texts.size(), 4);
        QCOMPARE(messages_->texts.mid(0, 2),
                 (QStringList{"Downloading HD wallpaper...", "Downloading 4K wallpaper..."}));
        // The two downloads run side by side and may end in either order, so the closing messages
        // are looked up and not compared by position.
        QVERIFY(messages_->texts.contains("Saved to " + saved));
        QVERIFY(messages_->texts.contains("Download failed: Exception: No download link found"));
        QCOMPARE(messages_->failures.count(true), 1);
        // texts and failures run in parallel: the flag at the index of a message says whether it
        // was shown as a failure.
        QCOMPARE(messages_->failures[messages_->texts.indexOf("Download failed: Exception: No download link found")],
                 true);
    }

    void retryAfterAFailureRunsTheActionAgain()
    {
        test::TemporaryHome home;
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        const QByteArray video = videoBytes(200'000);
        // The page is served normally and only the file answers 503, so the failure comes from the
        // transfer itself.
        serveWallpaper(server, "sea", video, 503);
        download(wallpaperAt(server, "Sea", "sea"), true);
        QTRY_COMPARE(statusAt(0), DownloadList::Failed);
        // Kept now, because the retry gives the row a new status text and the old one is needed to
        // check the messages at the end.
        const QString failure = at(0, DownloadList::StatusTextRole).toString();
        QVERIFY(!failure.isEmpty());

        serveWallpaper(server, "sea", video);
        list_->retry(0);
        QCOMPARE(list_->count(), 1); // the same row, running again
        QCOMPARE(statusAt(0), DownloadList::Running);
        QVERIFY(list_->active());
        QTRY_COMPARE(statusAt(0), DownloadList::Saved);
        QCOMPARE(contentsOf(at(0, DownloadList::FilePathRole).toString()), video);
        QCOMPARE(messages_->texts, (QStringList{"Downloading 4K wallpaper...", "Download failed: " + failure,
                                                "Downloading 4K wallpaper...",
                                                "Saved to " + at(0, DownloadList::FilePathRole).toString()}));
        QCOMPARE(messages_->failures, (QList<bool>{false, true, false, false}));
    }

    // While bytes arrive the row has the size, the bytes so far, a speed and
    // the time left; the end has all of it.
    void progressSpeedAndTimeLeftWhileBytesArrive()
    {
        test::TemporaryHome home;
        const std::string clip = clipOf(400'000);
        RawSite site; // after what its handler uses, so it goes first
        site.answerFile([&clip](const test::RawRequest&, test::RawConnection& connection) {
            // The slow sending leaves time to see the row between its first byte and its last.
            connection.send(videoHead(clip.size())) && connection.sendSlowly(clip, 200'000);
        });
        QSignalSpy activity(list_, &DownloadList::activityChanged);
        download(site.wallpaper(), false);
        QTRY_VERIFY(statusAt(0) == DownloadList::Running && at(0, DownloadList::BytesPerSecondRole).toDouble() > 0);
        // From here to the check of the list's progress nothing returns to the event loop, so the
        // row stands still and the values can be compared exactly with each other.
        const qint64 received = at(0, DownloadList::ReceivedBytesRole).toLongLong();
        QVERIFY(received > 0 && received < qint64(clip.size()));
        QCOMPARE(at(0, DownloadList::TotalBytesRole).toLongLong(), qint64(clip.size()));
        QCOMPARE(at(0, DownloadList::ProgressRole).toDouble(), double(received) / double(clip.size()));
        QVERIFY(at(0, DownloadList::BytesTextRole).toString().endsWith(" of 400.0 kB"));
        QVERIFY(at(0, DownloadList::SpeedTextRole).toString().endsWith("/s"));
        QVERIFY(at(0, DownloadList::SecondsLeftRole).toDouble() > 0);
        QVERIFY(at(0, DownloadList::TimeLeftTextRole).toString().endsWith(" s left"));
        // With a single running download the progress of the whole list equals that of its row.
        QCOMPARE(list_->progress(), double(received) / double(clip.size()));
        QVERIFY(activity.size() > 1);

        QTRY_COMPARE(statusAt(0), DownloadList::Saved);
        QCOMPARE(at(0, DownloadList::ReceivedBytesRole).toLongLong(), qint64(clip.size()));
        QCOMPARE(at(0, DownloadList::BytesTextRole).toString(), QString("400.0 kB of 400.0 kB"));
        QCOMPARE(at(0, DownloadList::TimeLeftTextRole).toString(), QString());
        // -1 means that nothing is running, which differs from a progress of 0.
        QCOMPARE(list_->progress(), -1.0);
        QCOMPARE(contentsOf(at(0, DownloadList::FilePathRole).toString()).toStdString(), clip);
    }

    // Half the file, then nothing: "Stalled" with the half shown. Cancel ends
    // it quietly and keeps nothing; a retry starts over and saves the file.
    void stalledMidwayThenCancelledThenRetried()
    {
        test::TemporaryHome home;
        const std::string clip = clipOf(300'000);
        std::atomic<int> attempts = 0;
        RawSite site;
        site.answerFile([&](const test::RawRequest&, test::RawConnection& connection) {
            // attempts++ yields the old value, so the first request sees 0 and gets the half file;
            // later requests get all of it.
            if (attempts++ == 0) {
                connection.send(videoHead(clip.size())) && connection.send(std::string_view(clip).substr(0, 150'000));
                // Keeps the connection open without sending. Returning here instead would cut the
                // transfer and give Failed, as in retryAfterACutTransfer.
                connection.stall();
            } else {
                connection.send(videoHead(clip.size())) && connection.send(clip);
            }
        });
        list_->setStallAfterMs(300);
        download(site.wallpaper(), false);
        // Both conditions are needed: the row may also count as stalled before the first half has
        // arrived.
        QTRY_VERIFY(statusAt(0) == DownloadList::Stalled &&
                    at(0, DownloadList::ReceivedBytesRole).toLongLong() == qint64(150'000));
        QCOMPARE(at(0, DownloadList::StatusTextRole).toString(), QString("Stalled"));
        QCOMPARE(at(0, DownloadList::SpeedTextRole).toString(), QString());
        QCOMPARE(at(0, DownloadList::TimeLeftTextRole).toString(), QString());
        QVERIFY(list_->active());

        list_->cancel(0);
        // Cancelling takes effect once the transfer has stopped, so the status is polled and not
        // read at once.
        QTRY_COMPARE(statusAt(0), DownloadList::Cancelled);
        QCOMPARE(at(0, DownloadList::StatusTextRole).toString(), QString("Cancelled"));
        QVERIFY(!list_->active());
        // The start message is still the only one: a cancelled download reports neither success
        // nor failure.
        QCOMPARE(messages_->texts, QStringList{"Downloading HD wallpaper..."});
        // Hidden files are listed too, so an empty list proves that no partial file was left.
        QCOMPARE(filesIn(home.downloadsFolder()), QStringList{});

        list_->retry(0);
        QCOMPARE(statusAt(0), DownloadList::Running);
        // A cancelled download has no part to go on from, so the count drops to 0 as soon as the
        // retry starts.
        QCOMPARE(at(0, DownloadList::ReceivedBytesRole).toLongLong(), qint64(0));
        QTRY_COMPARE(statusAt(0), DownloadList::Saved);
        const QString saved = at(0, DownloadList::FilePathRole).toString();
        QCOMPARE(contentsOf(saved).toStdString(), clip);
        QCOMPARE(filesIn(home.downloadsFolder()), QStringList{QFileInfo(saved).fileName()});
        QCOMPARE(messages_->texts,
                 (QStringList{"Downloading HD wallpaper...", "Downloading HD wallpaper...", "Saved to " + saved}));
        QCOMPARE(messages_->failures.count(true), 0);
    }

    // A transfer cut halfway fails and keeps its part; the retry asks for
    // the rest, and the row goes on from there when the server resumes.
    void retryAfterACutTransfer_data()
    {
        QTest::addColumn<bool>("honoursRanges");
        QTest::newRow("server resumes") << true;
        QTest::newRow("server starts over") << false;
    }

    void retryAfterACutTransfer()
    {
        QFETCH(bool, honoursRanges);
        test::TemporaryHome home;
        const std::string clip = clipOf(300'000);
        constexpr size_t cut = 120'000;
        std::atomic<int> attempts = 0;
        RawSite site;
        site.answerFile([&](const test::RawRequest& request, test::RawConnection& connection) {
            if (attempts++ == 0) {
                // The handler returns after 120,000 of the 300,000 announced bytes, and the
                // transfer ends short.
                connection.send(videoHead(clip.size())) && connection.send(std::string_view(clip).substr(0, cut));
            } else if (honoursRanges && request.rangeFrom()) {
                sendRest(connection, clip, size_t(*request.rangeFrom()));
            } else {
                // Answers 200 with the whole clip even if a range was asked for, so the client has
                // to discard its part and write from the beginning.
                connection.send(videoHead(clip.size())) && connection.send(clip);
            }
        });
        download(site.wallpaper(), false);
        QTRY_COMPARE(statusAt(0), DownloadList::Failed);
        QCOMPARE(messages_->failures, (QList<bool>{false, true}));
        QCOMPARE(messages_->texts[1], "Download failed: " + at(0, DownloadList::StatusTextRole).toString());

        QList<qint64> shown;
        // Notes the received bytes at each change of the model, so that a brief fall below the
        // kept part is caught and not just the final value.
        connect(list_, &DownloadList::dataChanged, this,
                [&] { shown << at(0, DownloadList::ReceivedBytesRole).toLongLong(); });
        list_->retry(0);
        QTRY_COMPARE(statusAt(0), DownloadList::Saved);
        QCOMPARE(contentsOf(at(0, DownloadList::FilePathRole).toString()).toStdString(), clip);
        // In both data rows the client asks from byte 120,000 on; whether it gets a 206 or a 200
        // is up to the server.
        QCOMPARE(site.requests().back().rangeFrom(), std::optional<long long>(cut));
        shown.removeAll(0); // before the first report of the new attempt
        // A resumed row never shows less than the kept 120,000 bytes. A transfer that starts over
        // may, so it is left out of this check.
        if (honoursRanges)
            QCOMPARE(*std::min_element(shown.begin(), shown.end()), qint64(cut));
        QCOMPARE(shown.last(), qint64(clip.size()));
    }

    // The next start of the window, as far as the list is concerned: a new
    // list that clears orphans and offers what earlier runs left unfinished.
    void startAgain()
    {
        cleanup();
        init();
        // Runs before the offer, as at a real start. A partial file that has its resume record
        // isn't an orphan and must survive this step.
        QVERIFY(!test::runToEnd(ClipvaleRepository().removeOrphanedPartials()).failed());
        list_->offerInterruptedDownloads();
    }

    // A download cut by the window's closing keeps its part and a record of
    // it; the next start lists it as Interrupted, and Resume asks only for the
    // rest; Remove deletes the part instead.
    void interruptedAtQuitIsOfferedAtTheNextStart_data()
    {
        QTest::addColumn<bool>("resume");
        QTest::newRow("resume") << true;
        QTest::newRow("remove") << false;
    }

    void interruptedAtQuitIsOfferedAtTheNextStart()
    {
        QFETCH(bool, resume);
        test::TemporaryHome home;
        const std::string clip = clipOf(300'000);
        constexpr size_t cut = 120'000;
        std::atomic<int> attempts = 0;
        RawSite site;
        site.answerFile([&](const test::RawRequest& request, test::RawConnection& connection) {
            if (attempts++ == 0) {
                connection.send(videoHead(clip.size())) && connection.send(std::string_view(clip).substr(0, cut));
                // The transfer is still open when the window closes, so the row is interrupted and
                // not failed.
                connection.stall();
                return;
            }
            // A request without a range would be answered from byte 0; the check of the last
            // request's range below would then fail.
            sendRest(connection, clip, size_t(request.rangeFrom().value_or(0)));
        });
        download(site.wallpaper(), false);
        // Waits until all the sent bytes are counted, so that the part kept on closing has exactly
        // 120,000.
        QTRY_COMPARE(at(0, DownloadList::ReceivedBytesRole).toLongLong(), qint64(cut));

        settleBackgroundWork(); // what closing the window does
        const QStringList kept = filesIn(home.downloadsFolder());
        QCOMPARE(kept.size(), 2);
        // The partial file and the record that makes it resumable, in name order. The record's
        // name is the partial file's with ".resume" added.
        QVERIFY(kept[0].endsWith(".partial") && kept[1] == kept[0] + ".resume");

        startAgain();
        // The offer fills the list later, so the row has to be waited for.
        QTRY_COMPARE(list_->count(), 1);
        QCOMPARE(statusAt(0), DownloadList::Interrupted);
        QCOMPARE(at(0, DownloadList::StatusTextRole).toString(), QString("Interrupted"));
        QCOMPARE(at(0, DownloadList::TitleRole).toString(), QString("Clip"));
        QCOMPARE(at(0, DownloadList::QualityRole).toString(), QString("HD"));
        // Size and progress are there before any new request is made: they come from what the
        // earlier run left on disk.
        QCOMPARE(at(0, DownloadList::ReceivedBytesRole).toLongLong(), qint64(cut));
        QCOMPARE(at(0, DownloadList::TotalBytesRole).toLongLong(), qint64(clip.size()));
        QVERIFY(!list_->active());

        if (resume) {
            list_->retry(0);
            QTRY_COMPARE(statusAt(0), DownloadList::Saved);
            QCOMPARE(site.requests().back().rangeFrom(), std::optional<long long>(cut));
            QCOMPARE(contentsOf(at(0, DownloadList::FilePathRole).toString()).toStdString(), clip);
            // Polled, since the record may be removed a moment after the row shows Saved.
            QTRY_COMPARE(filesIn(home.downloadsFolder()), QStringList{"Clip-HD.mp4"});
        } else {
            list_->remove(0);
            // The row disappears at once, while the deletion of its files is waited for below.
            QCOMPARE(list_->count(), 0);
            QTRY_COMPARE(filesIn(home.downloadsFolder()), QStringList{});
        }
    }

    // A transfer shows as stalled only after a whole minute without a byte:
    // slow mirrors often pause for many seconds and then go on.
    void stalledAfterAMinuteByDefault()
    {
        // init() has just made this list, so the shorter thresholds of other tests don't show
        // here. The second check reads the same value by the property name that QML uses.
        QCOMPARE(list_->stallAfterMs(), 60'000);
        QCOMPARE(list_->property("stallAfterMs").toInt(), 60'000);
    }

    // Nothing arrives for longer than the threshold: the row says so, and the
    // download goes on waiting until the answer comes.
    void stalledWhileNothingArrives()
    {
        test::TemporaryHome home;
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        const QByteArray video = videoBytes(100'000);
        // The file is held back for 1500 ms against a threshold of 200 ms, which leaves over a
        // second in which the row can be seen as Stalled.
        serveWallpaper(server, "slow", video, 200, 1500);
        list_->setStallAfterMs(200);
        download(wallpaperAt(server, "Slow", "slow"), false);
        QCOMPARE(statusAt(0), DownloadList::Running);
        QTRY_COMPARE(statusAt(0), DownloadList::Stalled);
        QCOMPARE(at(0, DownloadList::StatusTextRole).toString(), QString("Stalled"));
        QVERIFY(list_->active());
        QTRY_COMPARE(statusAt(0), DownloadList::Saved);
        QCOMPARE(contentsOf(at(0, DownloadList::FilePathRole).toString()), video);
    }

    // Cancel, retry and "Show in folder" act only on the rows whose state
    // offers them: a retry of a running row would start a second transfer.
    void actionsOnlyWhereTheStateAllows()
    {
        test::TemporaryHome home;
        test::FixtureServer server;
        overrideSiteBaseUrl(server.origin());
        // The half-second delay keeps this download running while the calls below are made on it.
        serveWallpaper(server, "sea", videoBytes(1000), 200, 500);
        server.serveHtml("/broken/", "<p>no links</p>");
        test::OpenedUrls opened("file");

        download(wallpaperAt(server, "Broken", "broken"), false);
        // This failure is waited for first. The next download then takes row 0 and moves the
        // failed one to row 1.
        QTRY_COMPARE(statusAt(0), DownloadList::Failed);
        download(wallpaperAt(server, "Sea", "sea"), false);
        list_->retry(0); // running
        list_->showInFolder(0);
        list_->showInFolder(1); // failed
        // The list has rows 0 and 1, so these are the nearest invalid rows on either side; the
        // calls must be ignored without harm.
        for (int row : {-1, 2}) {
            list_->retry(row);
            list_->cancel(row);
            list_->showInFolder(row);
        }
        QTRY_COMPARE(statusAt(0), DownloadList::Saved);
        // A retry that wrongly started a second transfer would raise this count.
        QCOMPARE(server.requestCount(), 3); // two detail pages, one file
        list_->retry(0);
        list_->cancel(0);
        QCOMPARE(statusAt(0), DownloadList::Saved);
        QVERIFY(opened.urls.isEmpty());

        list_->showInFolder(0);
        // The folder that holds the file is opened, not the file itself, which a desktop would
        // start to play.
        QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(home.downloadsFolder())});
        QCOMPARE(server.requestCount(), 3);
    }
};

// The moc file is included below because the class with Q_OBJECT is defined in this .cpp and not
// in a header.
QTEST_MAIN(DownloadListTest)
#include "tst_download_list.moc"
