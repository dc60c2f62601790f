// tideglass-cli: the repository's operations from the command line, printing
// JSON. Failures print their display text on stderr and exit 1; usage errors
// exit 2.

#include "core/failure.h"
#include "core/task.h"
#include "json_output.h"
#include "progress_bar.h"
#include "repository/clipvale_repository.h"
#include "site/catalogue_address.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace tideglass;

namespace {

constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

const char usageText[] = "usage: tideglass-cli [--site ORIGIN] COMMAND\n"
                         "\n"
                         "commands:\n"
                         "  categories                                    the site's categories\n"
                         "  wallpapers [--tag SLUG]                       first listing page (all, or one tag)\n"
                         "  search TEXT                                   first page of search results\n"
                         "  download PAGE_URL (--hd|--4k) [--title TITLE] download a wallpaper's video\n"
                         "  downloads                                     the downloaded videos, newest first\n"
                         "  set-wallpaper FILE                            show FILE as the wallpaper through Lively\n"
                         "\n"
                         "--site ORIGIN overrides the site's origin (for example http://127.0.0.1:47615);\n"
                         "without it, the catalogue address saved in the app's Settings is used.\n";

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

// Downloads with a progress bar on stderr when that is a terminal; a failure
// removes what the download kept for a retry, which never comes here.
Task<QString> downloadShowingProgress(const ClipvaleRepository& repository, Wallpaper wallpaper, bool is4k)
{
    if (!isatty(fileno(stderr))) {
        const QString path = co_await repository.downloadWallpaper(std::move(wallpaper), is4k);
        co_return path;
    }
    const auto control = std::make_shared<DownloadControl>();
    const auto drawn = std::make_shared<bool>(false);
    control->onProgress = [drawn](DownloadProgress progress) {
        std::fputs(cli::progressBarLine(progress).constData(), stderr);
        std::fflush(stderr);
        *drawn = true;
    };
    try {
        const QString path = co_await repository.downloadWallpaper(std::move(wallpaper), is4k, control);
        if (*drawn)
            std::fputc('\n', stderr);
        co_return path;
    } catch (...) {
        if (*drawn)
            std::fputc('\n', stderr);
        if (!control->partialPath.isEmpty())
            QFile::remove(control->partialPath);
        throw;
    }
}

// "https://host/night-rain/" gives "night-rain".
QString titleFromPageUrl(const QString& pageUrl)
{
    const QStringList segments = QUrl(pageUrl).path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return segments.isEmpty() ? QStringLiteral("Wallpaper") : segments.last();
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
        requireNoMore(args);
        const auto result = co_await repository.fetchWallpapers(tag);
        co_return cli::jsonArray(result);
    }
    if (command.name == QLatin1String("search")) {
        if (args.size() != 1)
            throw UsageError{QStringLiteral("search takes one TEXT")};
        const auto result = co_await repository.fetchSearchWallpapers(args.first());
        co_return cli::jsonArray(result);
    }
    if (command.name == QLatin1String("download")) {
        const std::optional<QString> title = takeOption(args, QStringLiteral("--title"));
        const bool hd = takeFlag(args, QStringLiteral("--hd"));
        const bool uhd = takeFlag(args, QStringLiteral("--4k"));
        if (hd == uhd || args.size() != 1)
            throw UsageError{QStringLiteral("download takes one PAGE_URL and one of --hd or --4k")};
        const QString pageUrl = args.first();
        const Wallpaper wallpaper(title.value_or(titleFromPageUrl(pageUrl)), pageUrl, QString(), {});
        const QString result = co_await downloadShowingProgress(repository, wallpaper, uhd);
        co_return cli::jsonString(result);
    }
    if (command.name == QLatin1String("downloads")) {
        requireNoMore(args);
        const auto result = co_await repository.listDownloadedWallpapers();
        co_return cli::jsonArray(result);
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
        exitCode = exitFailure;
    }
    QCoreApplication::exit(exitCode);
}

Command commandFrom(QStringList arguments)
{
    const std::optional<QString> site = takeOption(arguments, QStringLiteral("--site"));
    if (!applyCatalogueAddress(site))
        throw UsageError{QStringLiteral("--site needs an http or https origin, such as https://walls.example")};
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
