// Moving files to the freedesktop.org trash under a temporary XDG_DATA_HOME
// and putting them back, with real files.

#include "site/file_trash.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

using namespace tideglass;

// The slots share one trash and one source folder for the whole run, so each test uses file names
// of its own. Both folders are removed when the test object is destroyed.
class FileTrashTest : public QObject {
    Q_OBJECT

    QTemporaryDir data_;
    QTemporaryDir folder_;

    QString trashFiles() const { return data_.filePath("Trash/files"); }

    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        // The marker keeps a missing file apart from an empty one, so a comparison with expected
        // content fails visibly.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }

    // Creates the file or overwrites an existing one, and returns its full path, or a null string
    // if it can't be opened. The data reaches the disk when the local QFile is destroyed on
    // return.
    QString writeFile(const QString& name, const QByteArray& content)
    {
        QFile file(folder_.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(content);
        return file.fileName();
    }

private slots:
    // Qt Test runs this once before the other slots, so that no test touches the real trash of the
    // user running it.
    void initTestCase() { qputenv("XDG_DATA_HOME", data_.path().toUtf8()); }

    void trashAndRestoreByteForByte()
    {
        QByteArray content;
        // 7 and 256 share no factor, so the low byte runs through all 256 values, including NUL,
        // CR and LF. A text-mode or string-based copy would alter the content.
        for (int i = 0; i < 100'000; ++i)
            content.append(char(i * 7));
        const QString file = writeFile("Night City_ Rain-4K.mp4", content);
        const QString inTrash = moveFileToTrash(file);
        QVERIFY(!QFile::exists(file));
        QCOMPARE(QFileInfo(inTrash).absolutePath(), trashFiles());
        QCOMPARE(contentOf(inTrash), content);
        // The trash keeps a note per file under info, named after the file in the trash plus
        // ".trashinfo". It is derived from the returned path, since a trashed file can get another
        // name than it had.
        const QString note = data_.filePath("Trash/info/" + QFileInfo(inTrash).fileName() + ".trashinfo");
        QVERIFY(contentOf(note).contains("Path="));

        restoreFileFromTrash(inTrash, file);
        QCOMPARE(contentOf(file), content);
        QVERIFY(!QFile::exists(inTrash));
        // Restoring has to remove the note too, or the trash would list a file it no longer holds.
        QVERIFY(!QFile::exists(note));
    }

    // A file that took the old place meanwhile stays; the trashed one too.
    void restoreNeverReplacesANewerFile()
    {
        const QString file = writeFile("a-HD.mp4", "first");
        const QString inTrash = moveFileToTrash(file);
        // Takes the freed name again, so the restore finds its target occupied.
        writeFile("a-HD.mp4", "second");
        QVERIFY_THROWS_EXCEPTION(std::exception, restoreFileFromTrash(inTrash, file));
        QCOMPARE(contentOf(file), QByteArray("second"));
        QCOMPARE(contentOf(inTrash), QByteArray("first"));
    }

    // Where no trash can be made, the file stays where it was, and nothing
    // is left under the working folder (where Qt 6.4 falls back to).
    void noTrashLeavesTheFileInPlace()
    {
        QTemporaryDir working;
        QFile written(working.filePath("stays-HD.mp4"));
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.write("content");
        written.close();
        const QString file = written.fileName();
        // A regular file as the data folder makes it impossible to create Trash beneath it, even
        // for a user with full rights.
        QTemporaryFile notAFolder;
        QVERIFY(notAFolder.open());
        qputenv("XDG_DATA_HOME", notAFolder.fileName().toUtf8());
        const QString previous = QDir::currentPath();
        QDir::setCurrent(working.path());
        // The outcome is only recorded here and verified further down. A failing QVERIFY returns
        // at once, which would leave the changed folder and environment to the tests that follow.
        bool failed = false;
        try {
            moveFileToTrash(file);
        } catch (const std::exception&) {
            failed = true;
        }
        QDir::setCurrent(previous);
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
        // Checked after both settings are back in place.
        QVERIFY(failed);
        QCOMPARE(contentOf(file), QByteArray("content"));
        QCOMPARE(QDir(working.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"stays-HD.mp4"});
    }

    void failuresCarryTheSystemsText()
    {
        try {
            moveFileToTrash(folder_.filePath("missing-HD.mp4"));
            QFAIL("a missing file was moved");
        } catch (const std::exception& failure) {
            QVERIFY(!QString::fromUtf8(failure.what()).isEmpty());
        }
        // Deleting a file that isn't there is reported as a failure, not treated as already done.
        QVERIFY_THROWS_EXCEPTION(std::exception, deleteFileForGood(folder_.filePath("missing-HD.mp4")));
        const QString file = writeFile("gone-HD.mp4", "x");
        deleteFileForGood(file);
        QVERIFY(!QFile::exists(file));
    }
};

QTEST_GUILESS_MAIN(FileTrashTest)
#include "tst_file_trash.moc"
