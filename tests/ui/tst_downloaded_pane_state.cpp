// The Downloaded pane's listing, its rows (sizes, order, filter, files
// coming and going) and its actions: real files under a temporary HOME, the
// trash under a temporary XDG_DATA_HOME, and real child processes for
// Lively's part.

#include "downloaded_names.h"
#include "downloaded_pane_state.h"
#include "message_host.h"
#include "temporary_home.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Drives one DownloadedPaneState, made through QML, against real files, and checks what its rows,
// listing, messages and signals show afterwards. init() makes a new pane before each test or data
// row, and the test body then sets up its own home folder, so the pane sees that folder only from
// the refresh() on. Listing, moving and the Lively calls end later, so results are waited for; a
// plain QCOMPARE after such a wait means the value must be right by then. The settings, cache and
// trash folders stay the same for the whole run.
Q_IMPORT_QML_PLUGIN(TideglassPlugin)

using namespace tideglass;
using namespace tideglass::ui;

namespace {

void writeFile(const QString& path, const QDateTime& modified)
{
    // The write is flushed before the time is set, because a buffered write that reaches the disk
    // at close would move the modification time to the present.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("video");
    file.flush();
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

void writeSizedFile(const QString& path, qint64 size, const QDateTime& modified)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(size));
    // Opened again with Append because WriteOnly would cut the file back to 0 bytes, while
    // setFileTime needs an open file. Nothing is appended, so the size stays.
    file.close();
    QVERIFY(file.open(QIODevice::Append));
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // The marker text makes a missing file differ from an empty one, and shows up in the output of
    // a failed QCOMPARE.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void writeScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    // Without the owner's execute bit the script could not be started as a child process.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Every message the host shows, with its look and duration.
struct Shown {
    QString text;
    bool failure;
};

} // namespace

class DownloadedPaneStateTest : public QObject {
    Q_OBJECT

    QQmlEngine engine_;
    // Declared after engine_, so it is destroyed before the engine that made it.
    std::unique_ptr<QObject> state_; // made by the engine, so that it finds the message host
    QTemporaryDir settings_;
    QTemporaryDir cache_;
    QTemporaryDir data_; // holds the trash

    // The cast is unchecked: it relies on newState() being the only source of state_. The pointer
    // ends with the next assignment to state_.
    DownloadedPaneState* pane() { return static_cast<DownloadedPaneState*>(state_.get()); }

    std::unique_ptr<QObject> newState()
    {
        QQmlComponent component(&engine_);
        component.setData("import Tideglass\nDownloadedPaneState {}", QUrl());
        // create() gives null when the QML has errors, which init() checks. The object outlives
        // the component, and the caller owns it.
        return std::unique_ptr<QObject>(component.create());
    }

    // The names of the rows as the pane shows them, in order.
    QStringList shownNames()
    {
        QStringList names;
        const QAbstractItemModel* rows = pane()->rows();
        for (int row = 0; row < rows->rowCount(); ++row)
            names << rows->index(row, 0).data(DownloadedLibrary::NameRole).toString();
        return names;
    }

    // Lists the folder and waits until its rows are there.
    bool listed(int count)
    {
        // The wait ends at once if the count already matches, so it proves a new listing only
        // where the count was different before. False after 20 seconds.
        pane()->refresh();
        return QTest::qWaitFor([this, count] { return pane()->library()->count() == count; }, 20000);
    }

    // The listing once it has ended.
    QStringList listedFiles()
    {
        // Asks for files() on each check, since refresh() replaces that object. A failed listing
        // counts as ended too.
        const auto ended = [this] { return pane()->files()->status() != PendingResult::Waiting; };
        if (!QTest::qWaitFor(ended, 10000))
            return {"(the listing did not end)"};
        return pane()->files()->data().toStringList();
    }

private slots:
    void initTestCase()
    {
        // Settings are read once per process: never the user's own.
        qputenv("XDG_CONFIG_HOME", settings_.path().toUtf8());
        qputenv("XDG_CACHE_HOME", cache_.path().toUtf8());
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
    }

    void init()
    {
        // The new pane is complete before the assignment destroys the old one.
        state_ = newState();
        QVERIFY(state_);
    }

    void listingNewestFirstAndEmpty()
    {
        test::TemporaryHome home;
        pane()->refresh();
        // Neither this test nor writeFile makes the downloads folder, so it has to exist once this
        // first listing has ended.
        QCOMPARE(listedFiles(), QStringList{});
        const QDateTime now = QDateTime::currentDateTime();
        // A minute between the two times keeps the order clear of the file system's time
        // resolution, and the older file is written first so that writing order cannot give the
        // expected result.
        writeFile(home.downloadsFolder() + "/older-HD.mp4", now.addSecs(-60));
        writeFile(home.downloadsFolder() + "/newer-4K.mp4", now);
        pane()->refresh();
        QCOMPARE(listedFiles(),
                 (QStringList{home.downloadsFolder() + "/newer-4K.mp4", home.downloadsFolder() + "/older-HD.mp4"}));
        QCOMPARE(DownloadedPaneState::fileNameOf(home.downloadsFolder() + "/newer-4K.mp4"), QString("newer-4K.mp4"));
        // Backslashes must separate folders on this platform too, and the space belongs to the
        // name.
        QCOMPARE(DownloadedPaneState::fileNameOf("C:\\Users\\Zoë\\Downloads\\Orvik4kWallpaper\\a b-HD.mp4"),
                 QString("a b-HD.mp4"));
    }

    void refreshTwiceKeepsTheSecond()
    {
        test::TemporaryHome home;
        pane()->refresh();
        // The QPointer turns null when the listing is destroyed, which is how the end of the first
        // one is seen below.
        QPointer<PendingResult> first = pane()->files();
        pane()->refresh();
        PendingResult* second = pane()->files();
        QVERIFY(first != second);
        QCOMPARE(listedFiles(), QStringList{});
        QTRY_VERIFY(!first); // the replaced listing is gone, its result dropped
        QCOMPARE(pane()->files(), second);
    }

    void failedListingKeepsItsText()
    {
        test::TemporaryHome home;
        // Makes only the parent, so that a plain file can take the last name of the path.
        QDir(home.path()).mkdir("Downloads");
        QFile blocker(home.downloadsFolder()); // a file where the folder must go
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        pane()->refresh();
        QTRY_COMPARE(pane()->files()->status(), PendingResult::Failed);
        QVERIFY(!pane()->files()->failureText().isEmpty());
    }

    void setReportsNotFoundOnRedForFiveSeconds()
    {
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", "/nonexistent");
        QPointer<MessageHost> messages = MessageHost::of(state_.get());
        // Declared before the listening object and so destroyed after it: the handler is
        // disconnected while the list still exists.
        QList<Shown> shown;
        const QObject listening; // the connection ends with this test
        connect(messages, &MessageHost::currentChanged, &listening, [&] {
            if (messages->showing()) {
                // Stored before dismiss(), which can signal again from inside this handler; the
                // other way round, the next message could be listed first. showing() leaves out
                // the signal for no message.
                shown << Shown{messages->text(), messages->failure()};
                messages->dismiss();
            }
        });
        pane()->setAsWallpaper("/tmp/x-4K.mp4");
        QTRY_COMPARE(shown.size(), 2);
        // Put back before the comparisons, since a failed QCOMPARE leaves the function at once.
        qputenv("PATH", path);
        QCOMPARE(shown[0].text, QString("Setting wallpaper with Lively..."));
        QVERIFY(!shown[0].failure);
        QCOMPARE(shown[1].text, QString("Exception: Could not find `lively.exe` or `livelycu.exe`.\n"
                                        "If you installed Lively Wallpaper, add its folder to PATH or install the "
                                        "command utility (livelycu.exe)."));
        QVERIFY(shown[1].failure);
        QCOMPARE(DownloadedPaneState::setFailureDurationMs, 5000);
    }

    void setReportsSuccessWhenLivelyAccepts()
    {
        // A stand-in "where" and "cmd.exe" on PATH, as real child processes.
        QTemporaryDir bin;
        writeScript(bin.filePath("where"), "echo 'C:\\Lively\\livelycu.exe'\nexit 0\n");
        writeScript(bin.filePath("cmd.exe"), "exit 0\n");
        const QByteArray path = qgetenv("PATH");
        // The temporary folder comes first, so its two scripts win over any programs of the same
        // names.
        qputenv("PATH", bin.path().toUtf8() + ":/usr/bin:/bin");
        QPointer<MessageHost> messages = MessageHost::of(state_.get());
        QStringList texts;
        const QObject listening; // the connection ends with this test
        connect(messages, &MessageHost::currentChanged, &listening, [&] {
            if (messages->showing()) {
                texts << messages->text();
                messages->dismiss();
            }
        });
        test::TemporaryHome home;
        QVERIFY(QDir().mkpath(home.downloadsFolder()));
        const QDateTime now = QDateTime::currentDateTime();
        writeFile(home.downloadsFolder() + "/set-4K.mp4", now);
        // Ten seconds older, so the file to be set is row 0 and the expected marks are true,
        // false.
        writeFile(home.downloadsFolder() + "/other-HD.mp4", now.addSecs(-10));
        QVERIFY(listed(2));
        pane()->setAsWallpaper(home.downloadsFolder() + "/set-4K.mp4");
        QTRY_COMPARE(texts.size(), 2);
        qputenv("PATH", path);
        QCOMPARE(texts, (QStringList{"Setting wallpaper with Lively...", "Wallpaper applied."}));

        // The row of the file set is marked, and stays marked in a later run.
        const auto marks = [this] {
            QList<bool> marked;
            for (int row = 0; row < pane()->rows()->rowCount(); ++row)
                marked << pane()->rows()->index(row, 0).data(DownloadedLibrary::CurrentWallpaperRole).toBool();
            return marked;
        };
        QCOMPARE(marks(), (QList<bool>{true, false}));
        // The lambda reads through pane(), so the same call now looks at the new pane's rows.
        state_ = newState();
        QVERIFY(listed(2));
        QCOMPARE(marks(), (QList<bool>{true, false}));
    }

    void rowsCarrySizesAndTotals()
    {
        test::TemporaryHome home;
        QVERIFY(QDir().mkpath(home.downloadsFolder()));
        const QDateTime now = QDateTime::currentDateTime();
        writeSizedFile(home.downloadsFolder() + "/small-HD.mp4", 1536, now.addSecs(-60));
        // 5 * 1024 * 1024 / 2 is 2621440 bytes, 2.5 MB at 1024 to the step, as 1536 bytes are 1.5
        // kB. The sum, 2622976 bytes, still rounds to 2.5 MB.
        writeSizedFile(home.downloadsFolder() + "/big-4K.mp4", 5 * 1024 * 1024 / 2, now);
        // Watches the model while rows come and go, and turns a broken model rule into a test
        // failure.
        QAbstractItemModelTester tester(pane()->rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(listed(2));
        QCOMPARE(pane()->library()->totalsText(), QString("2 wallpapers \u00B7 2.5 MB"));
        const QAbstractItemModel* rows = pane()->rows();
        QCOMPARE(rows->index(0, 0).data(DownloadedLibrary::SizeTextRole).toString(), QString("2.5 MB"));
        QCOMPARE(rows->index(1, 0).data(DownloadedLibrary::SizeTextRole).toString(), QString("1.5 kB"));
        QCOMPARE(rows->index(1, 0).data(DownloadedLibrary::FileRole).toString(),
                 home.downloadsFolder() + "/small-HD.mp4");

        QFile::remove(home.downloadsFolder() + "/big-4K.mp4");
        pane()->refresh();
        QTRY_COMPARE(pane()->library()->totalsText(), QString("1 wallpaper \u00B7 1.5 kB"));
    }

    void sortAndFilter_data()
    {
        // The column names and types must match the QFETCH lines in sortAndFilter().
        QTest::addColumn<DownloadedPaneState::SortOrder>("order");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("names");
        // b is the newest and smallest, C the oldest but one and largest.
        const QStringList newest{"b-HD.mp4", "C-HD.mp4", "a-4K.mp4"};
        QTest::newRow("newest") << DownloadedPaneState::Newest << "" << newest;
        // By character code C (67) would come before a (97); ignoring case it comes last.
        QTest::newRow("name, any case") << DownloadedPaneState::Name << ""
                                        << QStringList{"a-4K.mp4", "b-HD.mp4", "C-HD.mp4"};
        QTest::newRow("size, largest first")
            << DownloadedPaneState::Size << "" << QStringList{"C-HD.mp4", "a-4K.mp4", "b-HD.mp4"};
        QTest::newRow("filter, any case") << DownloadedPaneState::Newest << "hd" << QStringList{"b-HD.mp4", "C-HD.mp4"};
        QTest::newRow("filter and sort") << DownloadedPaneState::Size << "-HD" << QStringList{"C-HD.mp4", "b-HD.mp4"};
        // One character longer than the end of a-4K.mp4, so even the nearest name does not match.
        QTest::newRow("filter, no match") << DownloadedPaneState::Name << "4k.mp4x" << QStringList{};
        // An unclosed bracket is an invalid regular expression; taken as plain text it simply
        // occurs in no name.
        QTest::newRow("filter, no pattern") << DownloadedPaneState::Name << "[a" << QStringList{};
    }

    void sortAndFilter()
    {
        QFETCH(DownloadedPaneState::SortOrder, order);
        QFETCH(QString, filter);
        QFETCH(QStringList, names);
        test::TemporaryHome home;
        QVERIFY(QDir().mkpath(home.downloadsFolder()));
        const QDateTime now = QDateTime::currentDateTime();
        writeSizedFile(home.downloadsFolder() + "/b-HD.mp4", 100, now);
        writeSizedFile(home.downloadsFolder() + "/C-HD.mp4", 300, now.addSecs(-60));
        writeSizedFile(home.downloadsFolder() + "/a-4K.mp4", 200, now.addSecs(-120));
        QVERIFY(listed(3));
        QCOMPARE(pane()->sortOrder(), DownloadedPaneState::Newest);
        QSignalSpy sortChanged(pane(), &DownloadedPaneState::sortOrderChanged);
        pane()->setSortOrder(order);
        pane()->setFilterText(filter);
        // Newest is already set, so choosing it again must not signal; another order signals once.
        QCOMPARE(sortChanged.size(), order == DownloadedPaneState::Newest ? 0 : 1);
        QCOMPARE(shownNames(), names);
        // The header counts the whole folder.
        QCOMPARE(pane()->library()->count(), 3);
        pane()->setFilterText("");
        QCOMPARE(shownNames().size(), 3);
    }

    void filesComingAndGoingShowWithoutRefresh()
    {
        test::TemporaryHome home;
        QVERIFY(QDir().mkpath(home.downloadsFolder()));
        writeFile(home.downloadsFolder() + "/first-HD.mp4", QDateTime::currentDateTime().addSecs(-60));
        QVERIFY(listed(1));
        writeFile(home.downloadsFolder() + "/added outside-4K.mp4", QDateTime::currentDateTime());
        // Waited for before the removals, so the added row is seen by itself and not lost among
        // later changes.
        QTRY_COMPARE_WITH_TIMEOUT(shownNames(), (QStringList{"added outside-4K.mp4", "first-HD.mp4"}), 20000);
        QVERIFY(QFile::remove(home.downloadsFolder() + "/first-HD.mp4"));
        QVERIFY(QFile::remove(home.downloadsFolder() + "/added outside-4K.mp4"));
        QTRY_COMPARE_WITH_TIMEOUT(shownNames(), QStringList{}, 20000);
        // The listing follows too, so the pane says that the folder is empty.
        QCOMPARE(pane()->files()->data().toStringList(), QStringList{});
    }

    void deleteMovesToTheTrashAndUndoPutsItBack()
    {
        test::TemporaryHome home;
        QVERIFY(QDir().mkpath(home.downloadsFolder()));
        QByteArray content;
        // i * 31 alone would repeat every 256 bytes. With i / 7 added, bytes 256 apart differ by
        // 36 or 37, so a shifted or repeated block shows. The length is no multiple of 4096, which
        // leaves a short last block.
        for (int i = 0; i < 300'000; ++i)
            content.append(char(i * 31 + i / 7));
        const QString file = home.downloadsFolder() + "/Night City_ Rain-4K.mp4";
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        QVERIFY(listed(1));
        QPointer<MessageHost> messages = MessageHost::of(state_.get());
        pane()->deleteFile(file);
        // The move runs off the GUI thread; the row goes once it has ended.
        QTRY_COMPARE(pane()->library()->count(), 0);
        QVERIFY(!QFile::exists(file));
        // The trash keeps its files in Trash/files below XDG_DATA_HOME, here under their own
        // names.
        const QString inTrash = data_.filePath("Trash/files/Night City_ Rain-4K.mp4");
        QCOMPARE(contentOf(inTrash), content);
        QTRY_COMPARE(messages->text(), QString("Moved to the trash: Night City_ Rain-4K.mp4"));
        QCOMPARE(messages->actionText(), QString("Undo"));
        QCOMPARE(DownloadedPaneState::undoDurationMs, 10000);

        messages->triggerAction();
        // The action is gone as soon as it is triggered, before the file is back.
        QVERIFY(messages->actionText().isEmpty());
        QTRY_VERIFY(QFile::exists(file));
        // Read as soon as the name exists, so the file must appear there whole.
        QCOMPARE(contentOf(file), content);
        QVERIFY(!QFile::exists(inTrash));
        QTRY_COMPARE_WITH_TIMEOUT(shownNames(), QStringList{"Night City_ Rain-4K.mp4"}, 20000);
    }

    // A card's mark follows the downloads folder: the file names that a
    // download of the title would write, in either quality.
    void downloadedMarkFollowsTheFolder()
    {
        test::TemporaryHome home;
        QVERIFY(QDir().mkpath(home.downloadsFolder()));
        QQmlComponent component(&engine_);
        // Outer spaces are dropped and the colon and question mark become underscores, giving
        // Night City_ Rain_ before the quality.
        component.setData("import Tideglass\nDownloadedMark { title: \" Night City: Rain? \" }", QUrl());
        std::unique_ptr<QObject> mark(component.create());
        QVERIFY(mark);
        DownloadedNames::of(mark.get())->rescan(); // the folder of this test's home
        QCOMPARE(mark->property("qualities").toString(), QString());
        writeFile(home.downloadsFolder() + "/Night City_ Rain_-4K.mp4", QDateTime::currentDateTime());
        QTRY_COMPARE_WITH_TIMEOUT(mark->property("qualities").toString(), QString("4K"), 20000);
        writeFile(home.downloadsFolder() + "/Night City_ Rain_-HD.mp4", QDateTime::currentDateTime());
        // HD stands first although the 4K file came first: the order is fixed, not that of
        // arrival.
        QTRY_COMPARE_WITH_TIMEOUT(mark->property("qualities").toString(), QString("HD \u00B7 4K"), 20000);
        // Neither this name nor the next is one that a finished download of the title writes: one
        // ends in .part, the other keeps its colon.
        writeFile(home.downloadsFolder() + "/Night City_ Rain_-HD.mp4.part", QDateTime::currentDateTime());
        writeFile(home.downloadsFolder() + "/Night City: Rain-HD.mp4", QDateTime::currentDateTime());
        QVERIFY(QFile::remove(home.downloadsFolder() + "/Night City_ Rain_-4K.mp4"));
        QTRY_COMPARE_WITH_TIMEOUT(mark->property("qualities").toString(), QString("HD"), 20000);
        mark->setProperty("title", "Another");
        // Read without waiting: a new title is looked up among names already known.
        QCOMPARE(mark->property("qualities").toString(), QString());
    }

    void deleteWithoutATrashAsksFirst()
    {
        test::TemporaryHome home;
        QVERIFY(QDir().mkpath(home.downloadsFolder()));
        const QString file = home.downloadsFolder() + "/kept-HD.mp4";
        writeFile(file, QDateTime::currentDateTime());
        QVERIFY(listed(1));
        QTemporaryFile notAFolder; // no trash can be made under it
        QVERIFY(notAFolder.open());
        // The path is a plain file, so no Trash folder can be created below it.
        qputenv("XDG_DATA_HOME", notAFolder.fileName().toUtf8());
        QSignalSpy asked(pane(), &DownloadedPaneState::deletionNeedsConfirmation);
        pane()->deleteFile(file);
        // The result is kept so that the data folder is restored before a failed check can leave
        // the function.
        const bool wasAsked = asked.wait(20000);
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
        QVERIFY(wasAsked);
        QCOMPARE(asked.first().first().toString(), file);
        QVERIFY(QFile::exists(file));
        QCOMPARE(pane()->library()->count(), 1);

        pane()->deleteForGood(file);
        QTRY_VERIFY(!QFile::exists(file));
        QTRY_COMPARE(pane()->library()->count(), 0);
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class stands in a .cpp file.
QTEST_GUILESS_MAIN(DownloadedPaneStateTest)
#include "tst_downloaded_pane_state.moc"
