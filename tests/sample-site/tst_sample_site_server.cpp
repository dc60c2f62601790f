// The sample site as a running server: start-up, the pages read back as the
// catalogue they were made from, previews, clips and a clean stop.

#include "page_reading.h"
#include "sample_catalogue.h"

#include <QElapsedTimer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

#include <csignal>
#include <memory>

using namespace tideglass::sample;

namespace {

const QString siteExecutable = QStringLiteral(TIDEGLASS_SAMPLE_SITE_EXECUTABLE);
const QString contentFolder = QStringLiteral(TIDEGLASS_SAMPLE_CONTENT_DIR);
// Upper limit in milliseconds for each single wait, not for a whole test.
constexpr int waitMs = 20'000;

// A sample site started for one test and killed with it if still running.
class RunningSite {
public:
    // Port 0 leaves the choice of port to the site, so several sites can run side by side;
    // waitForOrigin tells which one it got. The process is only launched here and may not be
    // listening yet.
    explicit RunningSite(const QStringList& extraArguments = {})
    {
        process_.start(siteExecutable, QStringList{"--port", "0", "--content", contentFolder} + extraArguments);
    }
    ~RunningSite()
    {
        // The wait after the kill lets the process end before the QProcess member is destroyed.
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    // The first line on stdout, or empty when the site ends or stays silent.
    QString waitForOrigin()
    {
        QElapsedTimer waited;
        waited.start();
        // Output can arrive in fragments, so the loop goes on until a full line is there. Waiting
        // in slices of 100 ms lets it notice soon that the site has ended or that waitMs has
        // passed.
        while (!process_.canReadLine() && process_.state() != QProcess::NotRunning && waited.elapsed() < waitMs)
            process_.waitForReadyRead(100);
        // Checked again because the loop also ends without a line. A line printed just before the
        // site ended is still returned.
        return process_.canReadLine() ? QString::fromUtf8(process_.readLine()).trimmed() : QString();
    }
    QProcess& process() { return process_; }

private:
    QProcess process_;
};

// A status of 0 means that no answer came within waitMs, so any comparison with a real status
// fails.
struct Response {
    int status = 0;
    QString contentType;
    QByteArray body;
};

struct ClipResponse {
    int status = 0;
    QByteArray contentRange;
    QByteArray body;
    qint64 elapsedMs = 0;
};

// Fetches url like get, but with an optional Range header and the time taken. An empty range sends
// an ordinary request for the whole file.
ClipResponse getRange(const QString& url, const QByteArray& range)
{
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(url)};
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    QElapsedTimer clock;
    clock.start();
    // Declared after the manager so that it is destroyed first. The manager is the reply's parent
    // and would otherwise delete it before the unique_ptr does.
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // The spy sees only signals sent after its creation, so a reply that is already finished has
    // to be checked for first. The wait runs an event loop, without which the request would make
    // no progress.
    if (!reply->isFinished() && !finished.wait(waitMs))
        return {};
    // Braced values are evaluated from left to right, so the clock is read last, once the whole
    // body is in.
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->rawHeader("Content-Range"),
            reply->readAll(), clock.elapsed()};
}

Response get(const QString& url)
{
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(url))));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!reply->isFinished() && !finished.wait(waitMs))
        return {};
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            reply->header(QNetworkRequest::ContentTypeHeader).toString(), reply->readAll()};
}

// Keeps the order of the wallpapers, so comparing the result with a listing checks the order as
// well as the contents.
QStringList detailPaths(const QList<SampleWallpaper>& wallpapers)
{
    QStringList paths;
    for (const SampleWallpaper& wallpaper : wallpapers)
        paths.append(detailPath(wallpaper));
    return paths;
}

QStringList tagNames(const SampleWallpaper& wallpaper)
{
    QStringList names;
    for (const SampleTag& tag : wallpaper.tags)
        names.append(tag.name);
    return names;
}

// The detail paths of a whole listing, from the page at path on, following
// its rel="next" links; each page's numbered link to the next page leads
// there too. Counts the pages into *pages.
QStringList listWholeListing(const QString& origin, QString path, int* pages = nullptr)
{
    // Matches the raw HTML, so it depends on href coming directly before rel="next" in the anchor.
    static const QRegularExpression nextLink("<a href=\"([^\"]+)\" rel=\"next\">");
    QStringList paths;
    // The limit of 100 ends a listing whose next links run in a circle. The longest one followed
    // here, 1000 wallpapers at 24 a page, needs 42 pages. Counting starts at 1, so path must be
    // the listing's first page.
    for (int page = 1; !path.isEmpty() && page <= 100; ++page) {
        const Response response = get(origin + path);
        // The problem is returned as a single entry in place of the paths, so that the comparison
        // in pagesFollowOneAnother prints it.
        if (response.status != 200)
            return {"(" + path + " answered " + QString::number(response.status) + ")"};
        for (const ListedWallpaper& entry : listedWallpapers(response.body))
            paths.append(entry.href);
        // The regular expression sees the escaped source while linksStartingWith returns decoded
        // hrefs, so &amp; is undone to make the two comparable: /?s=a&amp;page=3 becomes
        // /?s=a&page=3. On the last page nothing matches, next is empty and the loop ends.
        const QString next = nextLink.match(QString::fromUtf8(response.body)).captured(1).replace("&amp;", "&");
        for (const LinkOnPage& link : linksStartingWith(response.body, "/")) {
            // On page 1, a link with the text 2 must lead where rel="next" does. On the last page
            // next is empty, so a link numbered one higher is reported as well.
            if (link.text.trimmed() == QString::number(page + 1) && link.href != next)
                return {"(page " + QString::number(page) + " numbers " + link.href + ", not " + next + ")"};
        }
        path = next;
        if (pages)
            *pages = page;
    }
    return paths;
}

} // namespace

// Tests that can use a site with default arguments share the one in site_; those that need other
// arguments or stop the site start a RunningSite of their own. Qt Test calls a slot's _data
// companion first and then runs the slot once for each row.
class SampleSiteServerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void answersEachKindOfAddress_data();
    void answersEachKindOfAddress();
    void homePageLinksEveryTag();
    void listingsReadBackAsTheCatalogue_data();
    void listingsReadBackAsTheCatalogue();
    void everyListedPreviewLoads();
    void detailPagesLeadToBothQualities();
    void servesClipsAtTheirResolution_data();
    void servesClipsAtTheirResolution();
    void servesTheRequestedNumberOfWallpapers_data();
    void servesTheRequestedNumberOfWallpapers();
    void pagesFollowOneAnother_data();
    void pagesFollowOneAnother();
    void stopsCleanlyOnSignal_data();
    void stopsCleanlyOnSignal();
    void refusesAPortInUse();
    void clipsHonourRangesAndTheBandwidthLimit();

private:
    // Built in the test process, separately from the running site, and the source of the expected
    // values. The comparisons hold only while the site builds the same catalogue by default.
    const SampleCatalogue catalogue_;
    std::unique_ptr<RunningSite> site_;
    // Has no trailing slash, so paths that begin with one are appended directly.
    QString origin_;
};

void SampleSiteServerTest::initTestCase()
{
    // Runs before the other tests. If the check below fails, Qt Test skips them all, so they can
    // rely on origin_ being valid.
    site_ = std::make_unique<RunningSite>();
    origin_ = site_->waitForOrigin();
    // The port must not begin with 0, which rejects a site that merely repeats the requested port
    // 0 instead of the one it listens on.
    QVERIFY2(QRegularExpression(R"(^http://127\.0\.0\.1:[1-9]\d*$)").match(origin_).hasMatch(), qPrintable(origin_));
}

void SampleSiteServerTest::answersEachKindOfAddress_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QString>("expectedText");

    const QString html = "text/html; charset=utf-8";
    // The expected texts are looked for in the raw page source, so they are written with HTML
    // escapes, such as &amp; for an ampersand.
    QTest::newRow("home") << "/" << 200 << html << "href=\"/tag:";
    QTest::newRow("general listing") << "/1/" << 200 << html << "Café Lumière";
    QTest::newRow("later page") << "/page/2/" << 200 << html << "href=\"/page/3/\"";
    QTest::newRow("tag, first page") << "/tag:nature/" << 200 << html << "Nature &amp; Forests";
    QTest::newRow("next page marked") << "/1/" << 200 << html << "href=\"/page/2/\" rel=\"next\"";
    QTest::newRow("tag, later page") << "/tag:nature/2/" << 200 << html << "href=\"/tag:nature/1/\" rel=\"prev\"";
    QTest::newRow("search, later page") << "/?s=a&page=2" << 200 << html << "href=\"/?s=a&amp;page=3\"";
    QTest::newRow("unknown search") << "/?s=qqqqzz" << 200 << html << "No wallpapers found";
    QTest::newRow("detail") << "/night-tram-where-next-3/" << 200 << html << "<h1>Night Tram: Where Next?</h1>";
    QTest::newRow("footer page") << "/about/" << 200 << html << "<h1>About</h1>";
    QTest::newRow("unknown wallpaper") << "/no-such-wallpaper/" << 404 << html << "Not found";
    QTest::newRow("unknown tag") << "/tag:no-such-tag/1/" << 404 << html << "Not found";
    // The first page past the end, as the general listing has ten pages; pagesFollowOneAnother
    // checks that number.
    QTest::newRow("page past the last") << "/page/11/" << 404 << html << "Not found";
    QTest::newRow("page zero") << "/0/" << 404 << html << "Not found";
    QTest::newRow("unknown preview") << "/previews/no-such-wallpaper.jpg" << 404 << html << "Not found";
    QTest::newRow("unknown clip") << "/dl/4k/no-such-wallpaper.mp4" << 404 << html << "Not found";
    QTest::newRow("unknown quality") << "/dl/8k/cafe-lumiere-1.mp4" << 404 << html << "Not found";
    QTest::newRow("deeper path") << "/a/b/c/" << 404 << html << "Not found";
}

void SampleSiteServerTest::answersEachKindOfAddress()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QString, contentType);
    QFETCH(QString, expectedText);

    const Response response = get(origin_ + path);
    QCOMPARE(response.status, status);
    QCOMPARE(response.contentType, contentType);
    QVERIFY2(QString::fromUtf8(response.body).contains(expectedText), qPrintable(expectedText));
}

void SampleSiteServerTest::homePageLinksEveryTag()
{
    const QList<LinkOnPage> links = linksStartingWith(get(origin_ + "/").body, "/tag:");
    QSet<QString> linkedSlugs;
    for (const LinkOnPage& link : links) {
        // For /tag:caf%C3%A9/ this drops the five characters of the prefix and the closing slash,
        // leaving caf%C3%A9, which the next line decodes to café as the catalogue spells it.
        const QString slug = link.href.mid(int(qstrlen("/tag:"))).remove(u'/');
        linkedSlugs.insert(QUrl::fromPercentEncoding(slug.toUtf8()));
        QCOMPARE(get(origin_ + link.href).status, 200);
    }
    QSet<QString> catalogueSlugs;
    for (const SampleTag& tag : catalogue_.tags())
        catalogueSlugs.insert(tag.slug);
    // Comparing sets finds both missing and surplus tags, while repeated links and their order do
    // not matter.
    QCOMPARE(linkedSlugs, catalogueSlugs);
}

void SampleSiteServerTest::listingsReadBackAsTheCatalogue_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("expectedPaths");

    // Both lookups are dereferenced unchecked, so the catalogue must keep tags with these slugs.
    const SampleTag cafe = *catalogue_.tagBySlug("café");
    const SampleTag nature = *catalogue_.tagBySlug("nature");
    // A page holds 24 wallpapers; mid returns fewer when the list is shorter.
    const auto firstPage = [](const QList<SampleWallpaper>& wallpapers) { return detailPaths(wallpapers.mid(0, 24)); };
    QTest::newRow("general") << "/1/" << firstPage(catalogue_.wallpapers());
    QTest::newRow("general, second page") << "/page/2/" << detailPaths(catalogue_.wallpapers().mid(24, 24));
    QTest::newRow("tag with an escaped slug") << "/tag:caf%C3%A9/1/" << firstPage(catalogue_.wallpapersWithTag(cafe));
    QTest::newRow("tag") << "/tag:nature/1/" << firstPage(catalogue_.wallpapersWithTag(nature));
    // The plus sign must be read as a space and the capitals ignored for this to equal a search
    // for "night tram".
    QTest::newRow("search with + for space") << "/?s=NIGHT+tram" << firstPage(catalogue_.search("night tram"));
    QTest::newRow("search in Cyrillic, other case")
        << "/?s=%D0%9D%D0%9E%D0%A7%D0%9D%D0%9E%D0%99" << firstPage(catalogue_.search("ночной"));
    // The word is part of the tag name "Nature & Forests". The row holds only while the search
    // finds no wallpaper outside that tag, for example by its title.
    QTest::newRow("search by tag name") << "/?s=forests" << firstPage(catalogue_.wallpapersWithTag(nature));
    QTest::newRow("search without results") << "/?s=no+such+thing" << QStringList();
}

// What the app will read from each entry: every card once, in order, its
// preview, a title that begins with the wallpaper's and its tags (or none,
// for cards that show their tags outside the link).
void SampleSiteServerTest::listingsReadBackAsTheCatalogue()
{
    QFETCH(QString, path);
    QFETCH(QStringList, expectedPaths);

    const Response response = get(origin_ + path);
    QCOMPARE(response.status, 200);
    const QList<ListedWallpaper> listed = listedWallpapers(response.body);
    QStringList listedPaths;
    for (const ListedWallpaper& entry : listed)
        listedPaths.append(entry.href);
    // Compared before the loop, which relies on it: every href now has the form of a detail path,
    // and no card is missing, repeated or out of order.
    QCOMPARE(listedPaths, expectedPaths);

    for (const ListedWallpaper& entry : listed) {
        // Cuts the slashes at both ends, so /night-tram-where-next-3/ gives the slug
        // night-tram-where-next-3.
        const SampleWallpaper* wallpaper = catalogue_.wallpaperBySlug(entry.href.mid(1).chopped(1));
        QVERIFY(wallpaper);
        // Pages may give the preview as an absolute address or as a path. An absolute one must
        // still point at this very site to pass the comparison below.
        const QString image = entry.image.startsWith("http") ? entry.image : origin_ + entry.image;
        QCOMPARE(image, origin_ + previewPath(*wallpaper));
        // Only the beginning is compared, because the text of the link can go on with tag labels
        // after the title.
        QVERIFY2(entry.title.startsWith(wallpaper->title), qPrintable(entry.title));
        if (!entry.tags.isEmpty())
            QCOMPARE(entry.tags, tagNames(*wallpaper));
    }
}

void SampleSiteServerTest::everyListedPreviewLoads()
{
    for (const ListedWallpaper& entry : listedWallpapers(get(origin_ + "/1/").body)) {
        const Response response = get(entry.image.startsWith("http") ? entry.image : origin_ + entry.image);
        QCOMPARE(response.status, 200);
        QCOMPARE(response.contentType, "image/jpeg");
        // Decoding the body proves that it is a real image; data that cannot be decoded gives a
        // null image with size 0 by 0 and fails here.
        QCOMPARE(QImage::fromData(response.body).size(), QSize(480, 600));
    }
}

// The app takes the first /dl/ link whose lower-cased text holds "4k" for
// 4K and "hd" for HD. On every page that must be the right file, while the
// texts themselves vary.
void SampleSiteServerTest::detailPagesLeadToBothQualities()
{
    // Returns the first match in page order, so both order and wording count. If a link reading
    // "4K UHD" came before the HD one, it would also hold "hd" and be returned for both pieces.
    // Without a match the empty result fails the comparison.
    auto firstLinkHolding = [](const QList<LinkOnPage>& links, const QString& piece) {
        for (const LinkOnPage& link : links) {
            if (link.text.toLower().contains(piece))
                return link.href;
        }
        return QString();
    };
    QSet<QString> labelSets;
    for (const SampleWallpaper& wallpaper : catalogue_.wallpapers()) {
        const QList<LinkOnPage> links = linksStartingWith(get(origin_ + detailPath(wallpaper)).body, "/dl/");
        QCOMPARE(links.size(), 2);
        QCOMPARE(firstLinkHolding(links, "4k"), clipPath(wallpaper, ClipQuality::Uhd4k));
        QCOMPARE(firstLinkHolding(links, "hd"), clipPath(wallpaper, ClipQuality::Hd));
        // Joins the two texts in page order, so the same pair the other way round counts as a
        // different set.
        labelSets.insert(links[0].text + u'|' + links[1].text);
    }
    // Guards the variety itself: with uniform labels the checks above would pass without testing
    // the choice of link.
    QVERIFY(labelSets.size() >= 4);
}

void SampleSiteServerTest::servesClipsAtTheirResolution_data()
{
    QTest::addColumn<ClipQuality>("quality");
    QTest::addColumn<QString>("resolution");
    QTest::newRow("HD") << ClipQuality::Hd << "1280x720";
    QTest::newRow("4K") << ClipQuality::Uhd4k << "3840x2160";
}

void SampleSiteServerTest::servesClipsAtTheirResolution()
{
    QFETCH(ClipQuality, quality);
    QFETCH(QString, resolution);

    const Response response = get(origin_ + clipPath(catalogue_.wallpapers().first(), quality));
    QCOMPARE(response.status, 200);
    QCOMPARE(response.contentType, "video/mp4");
    QVERIFY2(response.body.size() < 1'000'000, qPrintable(QString::number(response.body.size())));

    QTemporaryFile clip;
    QVERIFY(clip.open());
    clip.write(response.body);
    // ffprobe opens the file by name from another process, so bytes still in the write buffer
    // would be missing for it.
    clip.flush();
    QProcess ffprobe;
    // Needs ffprobe on the PATH; if it cannot be started, the wait below fails. The output is
    // plain key=value lines, the stream's width and height before the container's duration, and
    // the pattern below depends on that order.
    ffprobe.start("ffprobe",
                  {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height:format=duration",
                   "-of", "default=noprint_wrappers=1", clip.fileName()});
    QVERIFY(ffprobe.waitForFinished(waitMs));
    QCOMPARE(ffprobe.exitCode(), 0);
    const QString probed = QString::fromUtf8(ffprobe.readAllStandardOutput());
    const QRegularExpressionMatch match =
        QRegularExpression(R"(width=(\d+)\nheight=(\d+)\nduration=([\d.]+))").match(probed);
    QVERIFY2(match.hasMatch(), qPrintable(probed));
    QCOMPARE(match.captured(1) + u'x' + match.captured(2), resolution);
    const double seconds = match.captured(3).toDouble();
    // Clips of 2 to 3 seconds pass, with a tenth of a second to spare at either end.
    QVERIFY2(seconds >= 1.9 && seconds <= 3.1, qPrintable(match.captured(3)));
}

void SampleSiteServerTest::servesTheRequestedNumberOfWallpapers_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("one") << 1;
    // With 24 wallpapers to a page, 25 is the smallest count that needs a second page, which then
    // holds a single card.
    QTest::newRow("a page and one") << 25;
    QTest::newRow("a thousand") << 1000;
}

void SampleSiteServerTest::servesTheRequestedNumberOfWallpapers()
{
    QFETCH(int, count);
    // The number is fixed when the site starts, so each row needs a site of its own.
    RunningSite site({"--wallpapers", QString::number(count)});
    const QString origin = site.waitForOrigin();
    QVERIFY(!origin.isEmpty());
    QCOMPARE(listWholeListing(origin, "/1/").size(), count);
}

// Every listing, followed from its first page by its rel="next" links, shows
// each of its wallpapers once, in the catalogue's order; its numbered links
// lead to the same pages.
void SampleSiteServerTest::pagesFollowOneAnother_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("expectedPaths");
    QTest::addColumn<int>("pages");
    // The page count is written out here, whereas the rows below derive theirs from the catalogue.
    // Ten pages of 24 mean 217 to 240 wallpapers, so a change of the default number beyond that
    // range has to be followed here.
    QTest::newRow("general") << "/1/" << detailPaths(catalogue_.wallpapers()) << 10;
    const SampleTag nature = *catalogue_.tagBySlug("nature");
    const QList<SampleWallpaper> tagged = catalogue_.wallpapersWithTag(nature);
    // Adding 23 rounds the division up: 24 wallpapers give 47 / 24 = 1 page and 25 give 48 / 24 =
    // 2.
    QTest::newRow("tag") << "/tag:nature/" << detailPaths(tagged) << int(tagged.size() + 23) / 24;
    const QList<SampleWallpaper> found = catalogue_.search("a");
    QTest::newRow("search") << "/?s=a" << detailPaths(found) << int(found.size() + 23) / 24;
}

void SampleSiteServerTest::pagesFollowOneAnother()
{
    QFETCH(QString, path);
    QFETCH(QStringList, expectedPaths);
    QFETCH(int, pages);
    // A listing that fits on one page has no next link to follow, so such a row would test
    // nothing; this fails if the catalogue shrinks that far.
    QVERIFY(pages >= 2);
    int followed = 0;
    QCOMPARE(listWholeListing(origin_, path, &followed), expectedPaths);
    QCOMPARE(followed, pages);
}

void SampleSiteServerTest::stopsCleanlyOnSignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
}

// Also checks that the site reuses the generated content: nothing on stderr.
void SampleSiteServerTest::stopsCleanlyOnSignal()
{
    QFETCH(int, signal);
    // The signal ends the process, so the shared site cannot be used here.
    RunningSite site;
    const QString origin = site.waitForOrigin();
    // Waiting for the origin and a first answer makes sure that the signal reaches a site already
    // serving, not one still starting.
    QVERIFY(!origin.isEmpty());
    QCOMPARE(get(origin + "/").status, 200);

    ::kill(pid_t(site.process().processId()), signal);
    QVERIFY(site.process().waitForFinished(waitMs));
    // A process killed by the signal's default action would be reported as CrashExit, so the site
    // has to catch the signal and exit by itself. The exit code below is meaningful only after a
    // normal exit.
    QCOMPARE(site.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(site.process().exitCode(), 0);
    // The line with the origin was already consumed by waitForOrigin, so anything left is output
    // beyond it.
    QCOMPARE(site.process().readAllStandardOutput(), QByteArray());
    QCOMPARE(site.process().readAllStandardError(), QByteArray());
}

void SampleSiteServerTest::refusesAPortInUse()
{
    const QString port = origin_.section(u':', -1);
    QProcess second;
    second.start(siteExecutable, {"--port", port, "--content", contentFolder});
    // A second site that managed to listen would keep running, and this wait would then time out
    // and fail the test.
    QVERIFY(second.waitForFinished(waitMs));
    QCOMPARE(second.exitCode(), 1);
    QCOMPARE(second.readAllStandardOutput(), QByteArray());
    QVERIFY(second.readAllStandardError().contains("cannot listen on 127.0.0.1:" + port.toUtf8()));
}

void SampleSiteServerTest::clipsHonourRangesAndTheBandwidthLimit()
{
    constexpr int bytesPerSecond = 50'000; // sent in pieces of a tenth of it, one each 100 ms
    RunningSite throttled({"--bandwidth", QString::number(bytesPerSecond)});
    const QString origin = throttled.waitForOrigin();
    QVERIFY(!origin.isEmpty());
    const QString path = clipPath(catalogue_.wallpapers().first(), ClipQuality::Hd);
    // Comes from the shared site, which was started without a bandwidth argument, and serves as
    // the reference for the bytes of the throttled one.
    const QByteArray whole = get(origin_ + path).body;
    // Makes the timing check meaningful: half of more than 20,000 bytes is at least two full
    // pieces of 5,000.
    QVERIFY(whole.size() > 20'000);

    const qint64 from = whole.size() / 2;
    // The range is left open at its end and so asks for everything from the given byte on.
    const ClipResponse rest = getRange(origin + path, "bytes=" + QByteArray::number(from) + "-");
    QCOMPARE(rest.status, 206);
    // The last position in Content-Range is inclusive, hence the size minus one: for 60,000 bytes
    // read from the middle it is bytes 30000-59999/60000.
    QCOMPARE(rest.contentRange, "bytes " + QByteArray::number(from) + "-" + QByteArray::number(whole.size() - 1) + "/" +
                                    QByteArray::number(whole.size()));
    QVERIFY(rest.body == whole.mid(from));
    // The server waits 100 ms before each piece: the rest cannot come sooner.
    const qint64 pieces = (whole.size() - from) / (bytesPerSecond / 10);
    QVERIFY2(rest.elapsedMs >= pieces * 100,
             qPrintable(QStringLiteral("%1 ms for %2 pieces").arg(rest.elapsedMs).arg(pieces)));
}

// Runs the tests with a QCoreApplication, so no display is needed; decoding a QImage works without
// one.
QTEST_GUILESS_MAIN(SampleSiteServerTest)
#include "tst_sample_site_server.moc"
