// Loading libmpv at run time: the real library, then names that cannot be
// used. Each case is a fresh process, as the loading happens once per process.

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the probe with the library name for its first and second call.
QMap<QString, QString> runProbe(const QString& name, const QString& laterName)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A value inherited from the caller's environment would otherwise decide the "default name"
    // row. An empty name leaves the variable unset.
    environment.remove(QStringLiteral("TIDEGLASS_MPV_LIBRARY"));
    if (!name.isEmpty())
        environment.insert(QStringLiteral("TIDEGLASS_MPV_LIBRARY"), name);
    environment.insert(QStringLiteral("TIDEGLASS_MPV_LIBRARY_LATER"), laterName);
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(TIDEGLASS_PLAYBACK_LIBRARY_PROBE), {});
    QMap<QString, QString> fields;
    // An empty map tells the caller that the probe did not start, took over 30 seconds or failed.
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return fields;
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        fields.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    return fields;
}

} // namespace

class TestPlaybackLibrary : public QObject {
    Q_OBJECT

private slots:
    void loadsOnceAndKeepsTheResult_data();
    void loadsOnceAndKeepsTheResult();

private:
    // A member, so that the file written by the data function still exists when the rows run.
    QTemporaryDir dir_;
};

void TestPlaybackLibrary::loadsOnceAndKeepsTheResult_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("errorStart");

    // Carries a real library's name but holds text; the row passes its full path, so the loader
    // opens this very file.
    QFile notALibrary(dir_.filePath(QStringLiteral("libmpv.so.2")));
    QVERIFY(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("not a shared library\n");
    notALibrary.close();

    // The second call gets a name that would fail, or the real library.
    QTest::newRow("default name") << QString() << true << QString();
    // Only the start of the message is compared, as its end is left open here.
    QTest::newRow("missing") << "libmpv-does-not-exist.so" << false
                             << "The video playback library libmpv-does-not-exist.so cannot be located or loaded: ";
    QTest::newRow("not a library") << notALibrary.fileName() << false
                                   << "The video playback library " + notALibrary.fileName() +
                                          " cannot be located or loaded: ";
    // A genuine shared library, so loading succeeds and the failure comes from the missing mpv
    // function.
    QTest::newRow("a library that is not mpv")
        << "libz.so.1" << false << "The video playback library libz.so.1 lacks mpv_client_api_version, ";
}

void TestPlaybackLibrary::loadsOnceAndKeepsTheResult()
{
    QFETCH(QString, name);
    QFETCH(bool, loads);
    QFETCH(QString, errorStart);

    // The later name would turn the result round if it were loaded. In the "missing" row the first
    // call gives 0, and a second load of libmpv.so.2 would give 1.
    const QString later = loads ? QStringLiteral("libmpv-does-not-exist.so") : QStringLiteral("libmpv.so.2");
    const QMap<QString, QString> result = runProbe(name, later);
    QVERIFY2(!result.isEmpty(), "the probe did not run");
    QCOMPARE(result.value("first"), loads ? "1" : "0");
    QCOMPARE(result.value("second"), result.value("first"));
    // The function table must be there exactly when loading succeeded, even after the second call.
    QCOMPARE(result.value("api"), result.value("first"));
    QCOMPARE(result.value("same-error"), "1");
    if (loads)
        QCOMPARE(result.value("error"), QString());
    else
        QVERIFY2(result.value("error").startsWith(errorStart), qPrintable(result.value("error")));
}

QTEST_GUILESS_MAIN(TestPlaybackLibrary)
#include "tst_playback_library.moc"
