// The Downloaded pane as a library in a real window under X: thumbnails of
// real clips made by ffmpeg, decoded by the real libmpv; sizes and totals,
// sorting and filtering from the header, Delete with Undo through the
// message bar, files added outside, the current wallpaper's mark after a Set
// through a stand-in launcher, and Show in folder.

#include "engine/plugin_registration.h"
#include "file_contents.h"
#include "image_difference.h"
#include "main_window_view.h"
#include "message_host.h"
#include "opened_urls.h"
#include "quick_items.h"
#include "temporary_home.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <clocale>

// Operates the main window like a user, with clicks and typed text, and judges the result by the
// items and pixels shown and by the files on disk. Each test sets up its own home and downloads
// folder, opens the Downloaded pane, and polls, because listing, decoding and file changes reach
// the window later. Items are found by object name, and rows by the file name they show. Settings,
// cache and trash go to temporary folders chosen once, before the first window loads.
Q_IMPORT_QML_PLUGIN(TideglassPlugin)

using namespace tideglass;
using test::click;
using test::findItem;
using test::itemsBelow;
using test::meanDifference;

namespace {

// The folder with the clips is fixed at compile time by the build's definition.
const QString clipDir = QStringLiteral(TIDEGLASS_TEST_CLIP_DIR);
constexpr int slowMs = 60000; // decoding on a busy machine

void writeScript(const QString& path, const QByteArray& body)
{
    // A failed QVERIFY in a helper marks the test as failed but returns only from the helper; the
    // calling test goes on.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    // Without the execute permission a search of PATH wouldn't run the script.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class DownloadedLibraryViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QQuickView> view_;
    // These three last for the whole run and are shared by the tests, unlike the home folder,
    // which each test makes for itself.
    QTemporaryDir settings_;
    QTemporaryDir cache_;
    QTemporaryDir data_;

    // Usable only after openDownloadedPane() has loaded the window.
    QQuickItem* root() const { return view_->rootObject(); }

    void screenshot(const QString& name) { test::saveScreenshot(*view_, name); }

    // The shown row of the file with that name.
    QQuickItem* rowOf(const QString& name) const
    {
        // Starts from the visible label with the name and climbs its parents to the first item
        // with a "file" property, which is the row. Tests look the row up again for each use,
        // since a list may rebuild its rows when the files change.
        for (QQuickItem* item : itemsBelow(root()))
            if (item->objectName() == "fileName" && item->isVisible() && item->property("text").toString() == name)
                for (QQuickItem* row = item; row; row = row->parentItem())
                    if (row->property("file").isValid())
                        return row;
        return nullptr;
    }

    QString textIn(const QString& fileName, const QString& name) const
    {
        // A missing row gives an empty text, so a polling check goes on waiting instead of
        // following a null pointer.
        QQuickItem* row = rowOf(fileName);
        return row ? test::shownText(row, name) : QString();
    }

    bool thumbnailShown(const QString& fileName) const
    {
        // Both halves matter: the thumbnail has to be visible and the film icon that stood in its
        // place gone.
        QQuickItem* row = rowOf(fileName);
        return row && findItem(row, "thumbnail", true) && !findItem(row, "filmIcon", true);
    }

    // The row names top to bottom.
    QStringList shownNames() const
    {
        QList<QQuickItem*> names;
        QQuickItem* list = findItem(root(), "downloadList", true);
        if (!list)
            return {};
        for (QQuickItem* item : itemsBelow(list))
            if (item->objectName() == "fileName" && item->isVisible())
                names << item;
        // The order of child items says nothing certain about their place on screen, so the labels
        // are sorted by their height in the scene.
        std::sort(names.begin(), names.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
        });
        QStringList texts;
        for (QQuickItem* name : names)
            texts << name->property("text").toString();
        return texts;
    }

    QImage pictureOf(const QImage& window, QQuickItem* item) const
    {
        // Items are measured in logical pixels but the grabbed image in physical ones. At a ratio
        // of 2, an item at (10, 20) is cut out from (20, 40).
        const QRectF rect = item->mapRectToScene(item->boundingRect());
        const qreal ratio = view_->devicePixelRatio();
        return window.copy(QRect((rect.topLeft() * ratio).toPoint(), (rect.size() * ratio).toSize()));
    }

    void openDownloadedPane()
    {
        view_ = test::loadMainWindow({1280, 900});
        QCOMPARE(view_->status(), QQuickView::Ready);
        view_->show();
        view_->requestActivate();
        // Typed text reaches the filter field only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(view_.get()));
        click(view_.get(), findItem(root(), "downloadedButton"));
        QTRY_VERIFY(findItem(root(), "downloadedPane", true));
    }

    // QFile::copy refuses to overwrite, so the target name must be new in the test's folder.
    void copyClip(const QString& clip, const QString& to) { QVERIFY(QFile::copy(clipDir + "/" + clip, to)); }

private slots:
    void initTestCase()
    {
        // The style has to be chosen before any QML that imports the controls is loaded.
        QQuickStyle::setStyle("Material");
        std::setlocale(LC_NUMERIC, "C");             // as the engine does at its start, for libmpv
        tideglassVideoOutputPluginRegister(nullptr); // as the host does, for the player screen
        // Set before a window exists, so that settings, thumbnails and trash never touch the
        // user's own folders.
        qputenv("XDG_CONFIG_HOME", settings_.path().toUtf8());
        qputenv("XDG_CACHE_HOME", cache_.path().toUtf8());
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
        // No file manager on a session bus: Show in folder opens the folder.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    }

    void cleanup() { view_.reset(); }

    void rowsShowThumbnailsFactsAndTotals()
    {
        test::TemporaryHome home;
        QVERIFY(QDir().mkpath(home.downloadsFolder()));
        copyClip("testsrc-3s-640x360.mp4", home.downloadsFolder() + "/Wide-HD.mp4");
        copyClip("smptebars-2s-640x360.mp4", home.downloadsFolder() + "/Bars-4K.mp4");
        QFile text(home.downloadsFolder() + "/x.mp4");
        QVERIFY(text.open(QIODevice::WriteOnly));
        // A text file under a video's name: it is listed, but its decoding has to fail.
        text.write("<b>not a video</b>\n");
        text.close();
        openDownloadedPane();

        QTRY_VERIFY_WITH_TIMEOUT(thumbnailShown("Wide-HD.mp4") && thumbnailShown("Bars-4K.mp4"), slowMs);
        QTRY_COMPARE_WITH_TIMEOUT(textIn("x.mp4", "fileFacts"), QString("The video cannot be played"), slowMs);
        // The row that can't be decoded keeps the icon in place of a thumbnail.
        QVERIFY(findItem(rowOf("x.mp4"), "filmIcon", true));
        // Computed from the copied file and not written out, so the test holds when the clip's
        // size changes.
        const QString wideSize =
            QLocale::c().formattedDataSize(QFileInfo(home.downloadsFolder() + "/Wide-HD.mp4").size(), 1,
                                           QLocale::DataSizeTraditionalFormat);
        QCOMPARE(textIn("Wide-HD.mp4", "fileFacts"), "640x360 \u00B7 0:03 \u00B7 " + wideSize);
        // Only the first two facts, dimensions and length, are compared; the size is covered by
        // the row above.
        QCOMPARE(textIn("Bars-4K.mp4", "fileFacts").section(" \u00B7 ", 0, 1), QString("640x360 \u00B7 0:02"));
        QVERIFY(test::shownText(root(), "libraryTotals").startsWith("3 wallpapers \u00B7 "));
        // The markup inside x.mp4 and in any other text must not be rendered as formatting.
        QVERIFY(test::textsShownAsMarkup(root()).isEmpty());

        // What the window shows: two different pictures, neither of them the icon.
        const QImage window = view_->grabWindow();
        const QImage wide = pictureOf(window, findItem(rowOf("Wide-HD.mp4"), "thumbnailBox"));
        const QImage bars = pictureOf(window, findItem(rowOf("Bars-4K.mp4"), "thumbnailBox"));
        const QImage icon = pictureOf(window, findItem(rowOf("x.mp4"), "thumbnailBox"));
        // Different mean colours prove that each row shows its own clip, and the comparisons with
        // the icon prove that something was really drawn.
        QVERIFY2(meanDifference(wide, bars) > 20, qPrintable(QString::number(meanDifference(wide, bars))));
        QVERIFY(meanDifference(wide, icon) > 20);
        QVERIFY(meanDifference(bars, icon) > 20);
        screenshot("library-rows");
    }

    void headerSortsAndFilters()
    {
        test::TemporaryHome home;
        QVERIFY(QDir().mkpath(home.downloadsFolder()));
        const QDateTime now = QDateTime::currentDateTime();
        // Sizes and ages are chosen so that the orders differ: newest first gives b, C, a, and
        // largest first gives C, a, b.
        const struct {
            const char* name;
            qint64 size;
            int age;
        } files[] = {{"b-HD.mp4", 100, 0}, {"C-HD.mp4", 300, 60}, {"a-4K.mp4", 200, 120}};
        for (const auto& entry : files) {
            QFile file(home.downloadsFolder() + "/" + entry.name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // resize() alone gives the file its length; the contents don't matter for sorting.
            QVERIFY(file.resize(entry.size));
            QVERIFY(file.setFileTime(now.addSecs(-entry.age), QFileDevice::FileModificationTime));
        }
        openDownloadedPane();
        QTRY_COMPARE(shownNames(), (QStringList{"b-HD.mp4", "C-HD.mp4", "a-4K.mp4"}));
        // 100 + 300 + 200 bytes.
        QCOMPARE(test::shownText(root(), "libraryTotals"), QString("3 wallpapers \u00B7 600 bytes"));

        QQuickItem* sort = findItem(root(), "librarySort", true);
        click(view_.get(), sort);
        QQuickItem* sizeChoice = nullptr;
        const auto sizeChoiceShown = [this]() -> QQuickItem* {
            // The search starts at the window's content item because a popup isn't a child of the
            // view's root object.
            for (QQuickItem* item : itemsBelow(view_->contentItem()))
                if (item->inherits("QQuickAbstractButton") && item->isVisible() &&
                    item->property("text").toString() == "Size")
                    return item;
            return nullptr;
        };
        // The assignment inside the condition is intended: it polls until the menu is open and
        // keeps the item found.
        QTRY_VERIFY((sizeChoice = sizeChoiceShown()));
        click(view_.get(), sizeChoice);
        QTRY_COMPARE(shownNames(), (QStringList{"C-HD.mp4", "a-4K.mp4", "b-HD.mp4"}));

        click(view_.get(), findItem(root(), "libraryFilter", true));
        // The lower-case text has to match "-HD" too, which leaves out only a-4K.mp4.
        test::typeText(view_.get(), "hd");
        QTRY_COMPARE(shownNames(), (QStringList{"C-HD.mp4", "b-HD.mp4"}));
        // The totals still count the whole library, though the two rows shown add up to 400 bytes.
        QCOMPARE(test::shownText(root(), "libraryTotals"), QString("3 wallpapers \u00B7 600 bytes"));
    }

    void deleteAndUndoThroughTheMessageBar()
    {
        test::TemporaryHome home;
        QVERIFY(QDir().mkpath(home.downloadsFolder()));
        const QString file = home.downloadsFolder() + "/Wide-HD.mp4";
        copyClip("testsrc-3s-640x360.mp4", file);
        // Read before the deletion, to prove that the trash and then the restored file hold the
        // same bytes.
        const QByteArray content = test::contentsOf(file);
        openDownloadedPane();
        QTRY_VERIFY(rowOf("Wide-HD.mp4"));
        click(view_.get(), findItem(rowOf("Wide-HD.mp4"), "deleteButton", true));
        QTRY_COMPARE(test::shownText(root(), "messageText"), QString("Moved to the trash: Wide-HD.mp4"));
        QTRY_VERIFY(!rowOf("Wide-HD.mp4"));
        QVERIFY(!QFile::exists(file));
        // The trash lies under XDG_DATA_HOME, which initTestCase() pointed at data_.
        QCOMPARE(test::contentsOf(data_.filePath("Trash/files/Wide-HD.mp4")), content);
        screenshot("library-undo");

        click(view_.get(), findItem(root(), "messageAction", true));
        QTRY_VERIFY(QFile::exists(file));
        QCOMPARE(test::contentsOf(file), content);
        QTRY_VERIFY_WITH_TIMEOUT(rowOf("Wide-HD.mp4"), 20000);
    }

    void fileAddedOutsideAppearsWithoutRefresh()
    {
        test::TemporaryHome home;
        QVERIFY(QDir().mkpath(home.downloadsFolder()));
        openDownloadedPane();
        // The empty notice must be there first, so that the row below can only come from the file
        // added afterwards.
        QTRY_VERIFY(findItem(root(), "downloadsEmpty", true));
        copyClip("testsrc-3s-640x360.mp4", home.downloadsFolder() + "/Arrived-4K.mp4");
        QTRY_VERIFY_WITH_TIMEOUT(rowOf("Arrived-4K.mp4"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(thumbnailShown("Arrived-4K.mp4"), slowMs);
        QVERIFY(QFile::remove(home.downloadsFolder() + "/Arrived-4K.mp4"));
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root(), "downloadsEmpty", true), 20000);
    }

    void setMarksTheCurrentWallpaper()
    {
        test::TemporaryHome home;
        QVERIFY(QDir().mkpath(home.downloadsFolder()));
        copyClip("testsrc-3s-640x360.mp4", home.downloadsFolder() + "/One-HD.mp4");
        copyClip("testsrc-12s-160x90.mp4", home.downloadsFolder() + "/Two-HD.mp4");
        // A stand-in "where" and "cmd.exe" on PATH: Lively accepts the file.
        QTemporaryDir bin;
        // Answers the search for the Lively program with a path, so that the app takes it as
        // installed.
        writeScript(bin.filePath("where"), "echo 'C:\\Lively\\livelycu.exe'\nexit 0\n");
        writeScript(bin.filePath("cmd.exe"), "exit 0\n");
        const QByteArray path = qgetenv("PATH");
        // The scripts' folder comes first so that they are found before any real command; the
        // system folders stay for the shell.
        qputenv("PATH", bin.path().toUtf8() + ":/usr/bin:/bin");
        openDownloadedPane();
        QTRY_VERIFY(rowOf("Two-HD.mp4"));
        // Without this check a mark that was there from the start would pass for the result of the
        // click.
        QVERIFY(!findItem(rowOf("Two-HD.mp4"), "currentWallpaperMark", true));
        click(view_.get(), findItem(rowOf("Two-HD.mp4"), "setButton", true));
        QTRY_VERIFY_WITH_TIMEOUT(findItem(rowOf("Two-HD.mp4"), "currentWallpaperMark", true), 20000);
        // Restored only after the mark has appeared, because the commands are looked up while the
        // wallpaper is being set.
        qputenv("PATH", path);
        QVERIFY(!findItem(rowOf("One-HD.mp4"), "currentWallpaperMark", true));
        QCOMPARE(test::shownText(rowOf("Two-HD.mp4"), "currentWallpaperMark"), QString("Current wallpaper"));
        screenshot("library-current-wallpaper");
    }

    void showInFolderOpensTheFolder()
    {
        test::TemporaryHome home;
        QVERIFY(QDir().mkpath(home.downloadsFolder()));
        copyClip("testsrc-3s-640x360.mp4", home.downloadsFolder() + "/Shown-HD.mp4");
        // Created before the click, so that the opened address is recorded.
        test::OpenedUrls opened("file");
        openDownloadedPane();
        QTRY_VERIFY(rowOf("Shown-HD.mp4"));
        click(view_.get(), findItem(rowOf("Shown-HD.mp4"), "showInFolderButton", true));
        QTRY_COMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(home.downloadsFolder())});
    }
};

QTEST_MAIN(DownloadedLibraryViewTest)
#include "tst_downloaded_library_view.moc"
