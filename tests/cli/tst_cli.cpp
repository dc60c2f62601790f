// tideglass-cli against the bundled sample catalogue: real server, real
// process, real files under a temporary HOME.

#include "fixture_server.h"
#include "sample_site_process.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tideglass;

namespace {

struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

} // namespace

class CliTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;
    std::unique_ptr<test::SampleSiteProcess> site_;

    CliRun cli(QStringList arguments, const QString& origin = {})
    {
        arguments.prepend(origin.isEmpty() ? site_->origin() : origin);
        arguments.prepend("--site");
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home_.path());
        environment.remove("XDG_CONFIG_HOME");
        process.setProcessEnvironment(environment);
        process.start(TIDEGLASS_CLI_EXECUTABLE, arguments);
        process.waitForFinished(60000);
        return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
    }

    static QJsonArray array(const QByteArray& json)
    {
        return QJsonDocument::fromJson(json).array();
    }

private slots:
    void initTestCase()
    {
        QDir(home_.path()).mkdir("Downloads");
        site_ = std::make_unique<test::SampleSiteProcess>(TIDEGLASS_SAMPLE_SITE_EXECUTABLE, TIDEGLASS_SAMPLE_CONTENT_DIR);
        QVERIFY(site_->origin().startsWith("http://127.0.0.1:"));
    }

    void categoriesAreSortedRecordsWithFieldsInOrder()
    {
        const CliRun run = cli({"categories"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains("{\"name\":"));
        QVERIFY(run.out.indexOf("\"name\"") < run.out.indexOf("\"slug\""));
        const QJsonArray categories = array(run.out);
        QVERIFY(categories.size() >= 12);
        for (qsizetype i = 1; i < categories.size(); ++i) {
            const QString previous = categories[i - 1].toObject()["name"].toString().toLower();
            QVERIFY2(previous <= categories[i].toObject()["name"].toString().toLower(), qPrintable(previous));
        }
    }

    void listingAndSearchGiveWallpapers()
    {
        const QJsonArray all = array(cli({"wallpapers"}).out);
        QVERIFY(all.size() >= 60);
        const QJsonObject first = all.first().toObject();
        QVERIFY(first["pageUrl"].toString().startsWith(site_->origin() + "/"));
        QVERIFY(first["thumbnailUrl"].toString().startsWith("http"));
        const QString tag = array(cli({"categories"}).out).first().toObject()["slug"].toString();
        const QJsonArray tagged = array(cli({"wallpapers", "--tag", tag}).out);
        QVERIFY(!tagged.isEmpty());
        QVERIFY(tagged.size() < all.size());
        QCOMPARE(cli({"search", "   "}).out.trimmed(), QByteArray("[]"));
    }

    void downloadWritesTheVideoAndTheListingShowsIt()
    {
        const QJsonObject wallpaper = array(cli({"wallpapers"}).out).first().toObject();
        const CliRun download = cli({"download", wallpaper["pageUrl"].toString(), "--4k", "--title", "Night City: Rain"});
        QCOMPARE(download.exitCode, 0);
        const QString path = QJsonDocument::fromJson("[" + download.out + "]").array().first().toString();
        QCOMPARE(path, home_.path() + "/Downloads/Orvik4kWallpaper/Night City_ Rain-4K.mp4");
        QFile video(path);
        QVERIFY(video.open(QIODevice::ReadOnly));
        QCOMPARE(video.read(12).mid(4, 4), QByteArray("ftyp")); // an MP4 header
        QCOMPARE(array(cli({"downloads"}).out).first().toString(), path);
    }

    void failuresAndUsage()
    {
        test::FixtureServer broken;
        broken.serveHtml("/", "oops", 500);
        const CliRun failed = cli({"categories"}, broken.origin());
        QCOMPARE(failed.exitCode, 1);
        QCOMPARE(failed.err.trimmed(), QByteArray("Exception: Failed to load categories"));
        QCOMPARE(cli({"frobnicate"}).exitCode, 2);
        QCOMPARE(cli({"download", "http://x/"}).exitCode, 2); // neither --hd nor --4k
        QVERIFY(cli({}).err.contains("usage:"));
    }
};

QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
