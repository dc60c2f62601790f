// The Downloaded pane's listing and its Set action: real files under a
// temporary HOME, and real child processes for Lively's part.

#include "downloaded_pane_state.h"
#include "message_host.h"
#include "temporary_home.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TideglassPlugin)

using namespace tideglass;
using namespace tideglass::ui;

namespace {

void writeFile(const QString& path, const QDateTime& modified)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("video");
    file.flush();
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

void writeScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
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
    std::unique_ptr<QObject> state_; // made by the engine, so that it finds the message host

    DownloadedPaneState* pane() { return static_cast<DownloadedPaneState*>(state_.get()); }

    // The listing once it has ended.
    QStringList listedFiles()
    {
        const auto ended = [this] { return pane()->files()->status() != PendingResult::Waiting; };
        if (!QTest::qWaitFor(ended, 10000))
            return {"(the listing did not end)"};
        return pane()->files()->data().toStringList();
    }

private slots:
    void init()
    {
        QQmlComponent component(&engine_);
        component.setData("import Tideglass\nDownloadedPaneState {}", QUrl());
        state_.reset(component.create());
        QVERIFY(state_);
    }

    void listingNewestFirstAndEmpty()
    {
        test::TemporaryHome home;
        pane()->onFirstShown();
        QCOMPARE(listedFiles(), QStringList{});
        const QDateTime now = QDateTime::currentDateTime();
        writeFile(home.downloadsFolder() + "/older-HD.mp4", now.addSecs(-60));
        writeFile(home.downloadsFolder() + "/newer-4K.mp4", now);
        pane()->refresh();
        QCOMPARE(listedFiles(),
                 (QStringList{home.downloadsFolder() + "/newer-4K.mp4", home.downloadsFolder() + "/older-HD.mp4"}));
        QCOMPARE(DownloadedPaneState::fileNameOf(home.downloadsFolder() + "/newer-4K.mp4"), QString("newer-4K.mp4"));
        QCOMPARE(DownloadedPaneState::fileNameOf("C:\\Users\\Zoë\\Downloads\\Orvik4kWallpaper\\a b-HD.mp4"),
                 QString("a b-HD.mp4"));
    }

    void refreshTwiceKeepsTheSecond()
    {
        test::TemporaryHome home;
        pane()->refresh();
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
        QList<Shown> shown;
        const QObject listening; // the connection ends with this test
        connect(messages, &MessageHost::currentChanged, &listening, [&] {
            if (messages->showing()) {
                shown << Shown{messages->text(), messages->failure()};
                messages->dismiss();
            }
        });
        pane()->setAsWallpaper("/tmp/x-4K.mp4");
        QTRY_COMPARE(shown.size(), 2);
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
        pane()->setAsWallpaper("/tmp/x-4K.mp4");
        QTRY_COMPARE(texts.size(), 2);
        qputenv("PATH", path);
        QCOMPARE(texts, (QStringList{"Setting wallpaper with Lively...", "Wallpaper applied."}));
    }
};

QTEST_GUILESS_MAIN(DownloadedPaneStateTest)
#include "tst_downloaded_pane_state.moc"
