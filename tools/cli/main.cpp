// tideglass-cli: the repository's operations from the command line, printing
// JSON. Failures print their display text on stderr and exit 1; usage errors
// exit 2; a download ended by SIGINT or SIGTERM exits 128 + the signal.

#include "core/awaiters.h"
#include "core/failure.h"
#include "core/task.h"
#include "core/text.h"
#include "json_output.h"
#include "progress_bar.h"
#include "repository/built_in_catalogue.h"
#include "repository/clipvale_repository.h"
#include "site/catalogue_address.h"
#include "site/interrupted_downloads.h"
#include "site/listing_pages.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace tideglass;

namespace {

constexpr int exitFailure = 1;
constexpr int exitUsage = 2;
// A download ended by SIGINT or SIGTERM exits as the shells report a signal.
constexpr int exitBySignal = 128;
// The first pause before a retry; each later one is twice as long.
constexpr std::chrono::seconds firstRetryPause{1};
// How often the event loop looks whether a signal asked the download to end.
constexpr std::chrono::milliseconds signalPollInterval{100};

// The signal that asked a download to end; 0 while none has.
volatile std::sig_atomic_t interruptingSignal = 0;

void noteInterruption(int signal)
{
    interruptingSignal = signal;
}

const char usageText[] = "usage: tideglass-cli [--site ORIGIN] COMMAND\n"
                         "\n"
                         "commands:\n"
                         "  categories                                    the site's categories\n"
                         "  wallpapers [--tag SLUG] [--pages N|all]       listing pages (all, or one tag)\n"
                         "  search TEXT [--pages N|all]                   pages of search results\n"
                         "  download PAGE_URL (--hd|--4k) [--title TITLE] [--retries N]\n"
                         "                                                download a wallpaper's video\n"
                         "  downloads [--long]                            the downloaded videos, newest first;\n"
                         "                                                --long adds size, resolution and length\n"
                         "  delete FILE                                   move a downloaded video to the trash\n"
                         "  set-wallpaper FILE                            show FILE as the wallpaper through Lively\n"
                         "\n"
                         "--site ORIGIN overrides the site's origin (for example http://127.0.0.1:47615);\n"
                         "without it, the catalogue address saved in the app's Settings is used, else the\n"
                         "built-in catalogue, which tideglass-cli then serves itself.\n"
                         "--pages N prints the records of the first N pages (default 1), or of every page\n"
                         "with \"all\", each record once.\n"
                         "--retries N tries a failed download again up to N times, 1, 2, 4... seconds apart,\n"
                         "resuming what arrived when the server proves that the file is the same.\n";

struct UsageError {
    QString text;
};

struct Command {
    QString name;
    QStringList arguments;
};

void print(FILE* stream, const QByteArray& text)
{
    std::fputs(text.constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// Takes "--flag VALUE" out of arguments; nothing when absent.
std::optional<QString> takeOption(QStringList& arguments, const QString& flag)
{
    const qsizetype at = arguments.indexOf(flag);
    if (at < 0)
        return std::nullopt;
    if (at + 1 >= arguments.size())
        throw UsageError{flag + QStringLiteral(" needs a value")};
    const QString value = arguments.at(at + 1);
    arguments.remove(at, 2);
    return value;
}

bool takeFlag(QStringList& arguments, const QString& flag)
{
    return arguments.removeAll(flag) > 0;
}

void requireNoMore(const QStringList& arguments)
{
    if (!arguments.isEmpty())
        throw UsageError{QStringLiteral("unexpected argument: ") + arguments.first()};
}

// How a download runs from the command line.
struct DownloadRequest {
    Wallpaper wallpaper;
    bool is4k = false;
    int retries = 0; // further attempts after a failed one
};

// Ends the control's download once SIGINT or SIGTERM arrives: the download
// then fails as cancelled and removes its partial file. Lives as long as the
// download.
class InterruptionWatch {
public:
    explicit InterruptionWatch(std::shared_ptr<DownloadControl> control)
    {
        std::signal(SIGINT, noteInterruption);
        std::signal(SIGTERM, noteInterruption);
        timer_.setInterval(signalPollInterval);
        QObject::connect(&timer_, &QTimer::timeout, [control] {
            if (interruptingSignal != 0)
                control->cancel();
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

// Downloads, and after a failure (not a cancel) tries again as often as
// asked, with the same control, so that each retry resumes what the failed
// one kept where the server allows.
Task<QString> downloadWithRetries(const ClipvaleRepository& repository, DownloadRequest request,
                                  std::shared_ptr<DownloadControl> control)
{
    std::chrono::seconds pause = firstRetryPause;
    for (int retriesLeft = request.retries;; --retriesLeft) {
        try {
            const QString path = co_await repository.downloadWallpaper(request.wallpaper, request.is4k, control);
            co_return path;
        } catch (const DownloadCancelled&) {
            throw;
        } catch (...) {
            if (retriesLeft == 0 || interruptingSignal != 0)
                throw;
            print(stderr, displayTextOf(std::current_exception()).toUtf8() +
                              QStringLiteral(" - retrying in %1 s").arg(pause.count()).toUtf8());
        }
        co_await SleepFor(pause);
        pause *= 2;
        if (interruptingSignal != 0)
            throw DownloadCancelled();
    }
}

// Downloads with a progress bar on stderr when that is a terminal; a failure
// removes what the download kept for a retry.
Task<QString> downloadShowingProgress(const ClipvaleRepository& repository, DownloadRequest request)
{
    const auto control = std::make_shared<DownloadControl>();
    const InterruptionWatch watch(control);
    const auto drawn = std::make_shared<bool>(false);
    if (isatty(fileno(stderr))) {
        control->onProgress = [drawn](DownloadProgress progress) {
            std::fputs(cli::progressBarLine(progress).constData(), stderr);
            std::fflush(stderr);
            *drawn = true;
        };
    }
    try {
        const QString path = co_await downloadWithRetries(repository, std::move(request), control);
        if (*drawn)
            std::fputc('\n', stderr);
        co_return path;
    } catch (...) {
        if (*drawn)
            std::fputc('\n', stderr);
        // The window may offer a kept part for Resume; the command line keeps none.
        if (!control->partialPath.isEmpty())
            discardInterruptedDownload(control->partialPath);
        throw;
    }
}

// "--retries N": a whole number, 0 when absent.
int retriesFrom(QStringList& arguments)
{
    const std::optional<QString> text = takeOption(arguments, QStringLiteral("--retries"));
    if (!text)
        return 0;
    bool isNumber = false;
    const int retries = text->toInt(&isNumber);
    if (!isNumber || retries < 0)
        throw UsageError{QStringLiteral("--retries needs a whole number of 0 or more")};
    return retries;
}

// "--pages N|all": how many pages a listing prints, 1 when absent and
// nothing (no limit) for "all".
std::optional<int> pageLimitFrom(QStringList& arguments)
{
    const std::optional<QString> text = takeOption(arguments, QStringLiteral("--pages"));
    if (!text)
        return 1;
    if (*text == QLatin1String("all"))
        return std::nullopt;
    bool isNumber = false;
    const int pages = text->toInt(&isNumber);
    if (!isNumber || pages < 1)
        throw UsageError{QStringLiteral("--pages needs a whole number of 1 or more, or all")};
    return pages;
}

// The records of a listing's pages, each page following the one before's
// link, until the limit or the listing's end; each record once.
Task<QList<Wallpaper>> recordsOfPages(const ClipvaleRepository& repository, PageRequest first,
                                      std::optional<int> pageLimit)
{
    ListingPages pages(std::move(first));
    QList<Wallpaper> records;
    for (int taken = 0; pages.next() && (!pageLimit || taken < *pageLimit); ++taken) {
        PageRequest request = *pages.next();
        const ListingPage page = co_await repository.fetchListingPage(std::move(request));
        records += pages.take(page);
    }
    co_return records;
}

// "https://host/night-rain/" gives "night-rain".
QString titleFromPageUrl(const QString& pageUrl)
{
    const QStringList segments = QUrl(pageUrl).path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return segments.isEmpty() ? QStringLiteral("Wallpaper") : segments.last();
}

// One downloaded video with its size, and its resolution and length when
// it can be played (null when not), as a JSON object.
QByteArray longListingEntry(const QString& file, const VideoSummary& summary)
{
    const QByteArray unknown = "null";
    return "{\"path\": " + cli::jsonString(file) + ", \"size\": " + QByteArray::number(QFileInfo(file).size()) +
           ", \"sizeText\": " + cli::jsonString(fileSizeText(QFileInfo(file).size())) +
           ", \"resolution\": " + (summary.playable ? cli::jsonString(pictureSizeText(summary.facts)) : unknown) +
           ", \"length\": " +
           (summary.playable ? cli::jsonString(lengthText(summary.facts.durationSeconds)) : unknown) + "}";
}

// The downloaded videos, newest first, each as longListingEntry; the
// thumbnail cache spares decoding the files seen before.
Task<QByteArray> longListing(const ClipvaleRepository& repository)
{
    std::setlocale(LC_NUMERIC, "C"); // libmpv refuses any other number format
    const QStringList files = co_await repository.listDownloadedWallpapers();
    QByteArray out = "[";
    for (const QString& file : files) {
        const VideoSummary summary = co_await repository.summarizeDownloadedWallpaper(file);
        out += (out.size() > 1 ? ",\n  " : "\n  ") + longListingEntry(file, summary);
    }
    co_return out + (files.isEmpty() ? "]" : "\n]");
}

Task<QByteArray> execute(Command command)
{
    const ClipvaleRepository repository;
    QStringList& args = command.arguments;
    if (command.name == QLatin1String("categories")) {
        requireNoMore(args);
        const auto result = co_await repository.fetchMainCategories();
        co_return cli::jsonArray(result);
    }
    if (command.name == QLatin1String("wallpapers")) {
        const std::optional<QString> tag = takeOption(args, QStringLiteral("--tag"));
        const std::optional<int> pageLimit = pageLimitFrom(args);
        requireNoMore(args);
        // The first page alone is printed as the page gives it.
        if (pageLimit == 1) {
            const auto result = co_await repository.fetchWallpapers(tag);
            co_return cli::jsonArray(result);
        }
        PageRequest first = firstListingPage(tag);
        const auto result = co_await recordsOfPages(repository, std::move(first), pageLimit);
        co_return cli::jsonArray(result);
    }
    if (command.name == QLatin1String("search")) {
        const std::optional<int> pageLimit = pageLimitFrom(args);
        if (args.size() != 1)
            throw UsageError{QStringLiteral("search takes one TEXT")};
        const QString searched = trimmed(args.first());
        if (pageLimit == 1 || searched.isEmpty()) {
            const auto result = co_await repository.fetchSearchWallpapers(args.first());
            co_return cli::jsonArray(result);
        }
        PageRequest first = firstSearchPage(searched);
        const auto result = co_await recordsOfPages(repository, std::move(first), pageLimit);
        co_return cli::jsonArray(result);
    }
    if (command.name == QLatin1String("download")) {
        const std::optional<QString> title = takeOption(args, QStringLiteral("--title"));
        const int retries = retriesFrom(args);
        const bool hd = takeFlag(args, QStringLiteral("--hd"));
        const bool uhd = takeFlag(args, QStringLiteral("--4k"));
        if (hd == uhd || args.size() != 1)
            throw UsageError{QStringLiteral("download takes one PAGE_URL and one of --hd or --4k")};
        const QString pageUrl = args.first();
        const Wallpaper wallpaper(title.value_or(titleFromPageUrl(pageUrl)), pageUrl, QString(), {});
        // Built before the co_await: GCC 12 destroys a braced temporary inside one twice.
        DownloadRequest request{wallpaper, uhd, retries};
        const QString result = co_await downloadShowingProgress(repository, std::move(request));
        co_return cli::jsonString(result);
    }
    if (command.name == QLatin1String("downloads")) {
        const bool detailed = takeFlag(args, QStringLiteral("--long"));
        requireNoMore(args);
        if (detailed) {
            const QByteArray listing = co_await longListing(repository);
            co_return listing;
        }
        const auto result = co_await repository.listDownloadedWallpapers();
        co_return cli::jsonArray(result);
    }
    if (command.name == QLatin1String("delete")) {
        if (args.size() != 1)
            throw UsageError{QStringLiteral("delete takes one FILE")};
        const QString pathInTrash = co_await repository.moveToTrash(args.first());
        co_return cli::jsonString(pathInTrash);
    }
    if (command.name == QLatin1String("set-wallpaper")) {
        if (args.size() != 1)
            throw UsageError{QStringLiteral("set-wallpaper takes one FILE")};
        co_await repository.setAsWallpaperWithLively(args.first());
        co_return QByteArray(); // success says nothing
    }
    throw UsageError{command.name.isEmpty() ? QStringLiteral("no command given")
                                            : QStringLiteral("unknown command: ") + command.name};
}

Task<void> runToExit(Command command)
{
    int exitCode = 0;
    try {
        const QByteArray output = co_await execute(std::move(command));
        if (!output.isEmpty())
            print(stdout, output);
    } catch (const UsageError& usage) {
        print(stderr, "tideglass-cli: " + usage.text.toUtf8() + "\n\n" + usageText);
        exitCode = exitUsage;
    } catch (...) {
        print(stderr, displayTextOf(std::current_exception()).toUtf8());
        exitCode = interruptingSignal != 0 ? exitBySignal + interruptingSignal : exitFailure;
    }
    QCoreApplication::exit(exitCode);
}

Command commandFrom(QStringList arguments)
{
    const std::optional<QString> site = takeOption(arguments, QStringLiteral("--site"));
    if (!applyCatalogueAddress(site))
        throw UsageError{QStringLiteral("--site needs an http or https origin, such as https://walls.example")};
    serveBuiltInCatalogueWhenInForce();
    if (arguments.isEmpty())
        return {};
    const QString name = arguments.takeFirst();
    return {name, arguments};
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        std::fputs(usageText, stdout);
        return 0;
    }
    Command command;
    try {
        command = commandFrom(arguments);
    } catch (const UsageError& usage) {
        print(stderr, "tideglass-cli: " + usage.text.toUtf8() + "\n\n" + usageText);
        return exitUsage;
    }
    // Started from the event loop, so that a command finishing at once still
    // finds a loop to end.
    QTimer::singleShot(0, &app, [command] { runToExit(command).detach(); });
    return app.exec();
}
