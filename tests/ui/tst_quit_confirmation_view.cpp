// Closing the window while downloads run, in the real window: the question
// and its answers, against a real server that holds the downloads open and
// real files under a temporary HOME.

#include "core/owned_threads.h"
#include "download_list.h"
#include "hostile_server.h"
#include "main_window_view.h"
#include "mp4_bytes.h"
#include "quick_items.h"
#include "quit_confirmation.h"
#include "site/records.h"
#include "site/site_address.h"
#include "temporary_home.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <clocale>

Q_IMPORT_QML_PLUGIN(TideglassPlugin)

using namespace tideglass;
using ui::DownloadList;
using ui::QuitConfirmation;

namespace {

constexpr size_t clipSize = 300'000;
constexpr size_t sentBeforeTheHold = 120'000;

std::string videoHead()
{
    return test::responseHead(200, {{"Content-Type", "video/mp4"},
                                    {"Content-Length", std::to_string(clipSize)},
                                    {"ETag", "\"clip\""}});
}

// A site whose clips stop half-way for good: clip i is the wallpaper
// "Clip i", its file at /dl/hd/clip-i.mp4.
class HoldingSite {
public:
    explicit HoldingSite(int clips)
    {
        overrideSiteBaseUrl(server_.origin());
        server_.serve("/", "<p>no tags</p>");
        server_.serve("/1/", "<p>no wallpapers</p>");
        for (int i = 0; i < clips; ++i) {
            const std::string slug = "clip-" + std::to_string(i);
            server_.serve("/" + slug + "/", "<a href='/dl/hd/" + slug + ".mp4'>HD</a>");
            server_.handle("/dl/hd/" + slug + ".mp4", [](const test::RawRequest&, test::RawConnection& connection) {
                const std::string clip = test::wholeMp4(clipSize, 'c');
                if (connection.send(videoHead()) &&
                    connection.send(std::string_view(clip).substr(0, sentBeforeTheHold)))
                    connection.stall(); // until the client gives up
            });
        }
    }

    Wallpaper wallpaper(int i) const
    {
        const QString slug = QString("clip-%1").arg(i);
        return Wallpaper(QString("Clip %1").arg(i), server_.origin() + "/" + slug + "/", server_.origin() + "/p.jpg",
                         {});
    }

private:
    test::HostileServer server_;
};

// Every file in the folder, hidden ones (a kept partial file) included.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

class QuitConfirmationViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TemporaryHome> home_;
    std::unique_ptr<QQuickView> view_;
    int approvals_ = 0;

    QQuickItem* shown(const QString& name) const { return test::findItem(view_->contentItem(), name, true); }
    QObject* dialog() const { return view_->rootObject()->findChild<QObject*>("quitDialog"); }
    // The dialog is made when the first close waits for the user.
    bool dialogOpen() const { return dialog() && dialog()->property("opened").toBool(); }
    bool dialogGone() const { return !dialog() || !dialog()->property("visible").toBool(); }
    DownloadList* downloads() const { return DownloadList::of(view_->rootObject()); }
    QuitConfirmation* confirmation() const { return QuitConfirmation::of(view_->rootObject()); }

    void open()
    {
        approvals_ = 0;
        view_ = test::loadMainWindow({1280, 720});
        QCOMPARE(view_->status(), QQuickView::Ready);
        view_->show();
        view_->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view_.get()));
    }

    // What the host does when the user closes the window: asks, and counts
    // the approvals that would close it.
    bool requestClose()
    {
        return confirmation()->requestClose(downloads(), [this] { ++approvals_; });
    }

    // Starts downloads of the site's first `count` clips and waits until each
    // is held half-way.
    void startHeldDownloads(const HoldingSite& site, int count)
    {
        for (int i = 0; i < count; ++i)
            downloads()->download(QVariant::fromValue(site.wallpaper(i)), false);
        QTRY_COMPARE(downloads()->runningCount(), count);
        for (int row = 0; row < count; ++row)
            QTRY_COMPARE(downloads()->data(downloads()->index(row), DownloadList::ReceivedBytesRole).toLongLong(),
                         qint64(sentBeforeTheHold));
    }

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle("Material");
        std::setlocale(LC_NUMERIC, "C"); // as the engine does at its start, for libmpv
    }

    void init() { home_ = std::make_unique<test::TemporaryHome>(); }

    void cleanup()
    {
        settleBackgroundWork(); // no transfer outlives the case's folders
        view_.reset();
        home_.reset();
    }

    void withoutRunningDownloadsTheWindowClosesAtOnce()
    {
        HoldingSite site(1);
        open();
        QVERIFY(requestClose());
        QVERIFY(!confirmation()->asking());
        QVERIFY(dialogGone());
        QCOMPARE(approvals_, 0); // nothing to approve later: the host closes now
    }

    // The question names how many downloads would stop. Cancel keeps the
    // window and every download; Quit lets the window close, and the
    // transfers that closing stops keep their parts for the next start.
    void closeAsksFirstWhileDownloadsRun_data()
    {
        QTest::addColumn<int>("running");
        QTest::addColumn<QString>("question");
        QTest::newRow("one") << 1 << "Quit and stop 1 download?";
        QTest::newRow("two") << 2 << "Quit and stop 2 downloads?";
    }

    void closeAsksFirstWhileDownloadsRun()
    {
        QFETCH(int, running);
        QFETCH(QString, question);
        HoldingSite site(running);
        open();
        startHeldDownloads(site, running);

        QVERIFY(!requestClose());
        QTRY_VERIFY(dialogOpen());
        QCOMPARE(test::shownText(view_->contentItem(), "quitQuestion"), question);
        test::click(view_.get(), shown("keepOpenButton"));
        QTRY_VERIFY(dialogGone());
        QVERIFY(!confirmation()->asking());
        QCOMPARE(approvals_, 0);
        QCOMPARE(downloads()->runningCount(), running);
        QVERIFY(view_->isVisible());

        // Closed again, twice before an answer: still one question, and one
        // approval for the two requests.
        QVERIFY(!requestClose());
        QTRY_VERIFY(dialogOpen());
        QVERIFY(!requestClose());
        QCOMPARE(test::findItems(view_->contentItem(), "quitQuestion", true).size(), 1);
        test::click(view_.get(), shown("quitButton"));
        QTRY_COMPARE(approvals_, 1);
        QTRY_VERIFY(dialogGone());
        QVERIFY(!confirmation()->asking());

        settleBackgroundWork(); // what closing the window does next
        const QStringList kept = filesIn(home_->downloadsFolder());
        QCOMPARE(kept.size(), 2 * running);
        for (const QString& file : kept)
            QVERIFY2(file.endsWith(".partial") || file.endsWith(".partial.resume"), qPrintable(file));
    }

    // Escape answers as Cancel does.
    void escapeKeepsTheWindow()
    {
        HoldingSite site(1);
        open();
        startHeldDownloads(site, 1);
        QVERIFY(!requestClose());
        QTRY_VERIFY(dialogOpen());
        QTest::keyClick(view_.get(), Qt::Key_Escape);
        QTRY_VERIFY(dialogGone());
        QVERIFY(!confirmation()->asking());
        QCOMPARE(approvals_, 0);
        QCOMPARE(downloads()->runningCount(), 1);
    }

    // The question is moot once nothing runs: the close goes ahead.
    void closeGoesAheadWhenTheLastDownloadEnds()
    {
        HoldingSite site(1);
        open();
        startHeldDownloads(site, 1);
        QVERIFY(!requestClose());
        QTRY_VERIFY(dialogOpen());

        downloads()->cancel(0);
        QTRY_COMPARE(approvals_, 1);
        QTRY_VERIFY(dialogGone());
    }
};

QTEST_MAIN(QuitConfirmationViewTest)
#include "tst_quit_confirmation_view.moc"
