// tideglass-sample-site: serves the generated sample catalogue on 127.0.0.1.
// Prints its origin as the one line on stdout once it accepts connections,
// then serves until SIGTERM or SIGINT.

#include "preview_image.h"
#include "sample_catalogue.h"
#include "sample_clips.h"
#include "sample_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <limits>
#include <optional>
#include <pthread.h>
#include <stdexcept>
#include <thread>

using namespace tideglass::sample;

namespace {

constexpr quint16 defaultPort = 47615;
constexpr int maximumWallpaperCount = 100'000;
constexpr const char* host = "127.0.0.1";

struct Options {
    quint16 port = defaultPort;
    QString contentFolder;
    int wallpaperCount = SampleCatalogue::defaultWallpaperCount;
    bool generateOnly = false;
    qint64 clipBytesPerSecond = 0;
};

QString defaultContentFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)).filePath("tideglass-sample");
}

[[noreturn]] void usageError(const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::exit(2);
}

std::optional<int> numberOption(const QCommandLineParser& parser, const QString& name, int low, int high)
{
    if (!parser.isSet(name))
        return std::nullopt;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < low || value > high)
        usageError(QString("--%1 takes a number from %2 to %3").arg(name).arg(low).arg(high));
    return value;
}

Options parseOptions(const QCoreApplication& application)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Serves a generated wallpaper catalogue on 127.0.0.1 for Tideglass.");
    parser.addHelpOption();
    parser.addOptions({
        {"port", QString("Port to listen on; 0 picks a free one (default %1).").arg(defaultPort), "N"},
        {"content", QString("Folder for the generated clips (default %1).").arg(defaultContentFolder()), "DIR"},
        {"wallpapers", QString("Wallpapers in the catalogue (default %1).").arg(SampleCatalogue::defaultWallpaperCount),
         "N"},
        {"generate-only", "Generate the content, then exit."},
        {"bandwidth", "Send each clip at no more than N bytes per second (default: no limit).", "N"},
    });
    parser.process(application);
    if (!parser.positionalArguments().isEmpty())
        usageError("unexpected argument: " + parser.positionalArguments().first());

    Options options;
    options.port = quint16(numberOption(parser, "port", 0, 65535).value_or(defaultPort));
    options.wallpaperCount =
        numberOption(parser, "wallpapers", 1, maximumWallpaperCount).value_or(options.wallpaperCount);
    options.contentFolder = parser.isSet("content") ? parser.value("content") : defaultContentFolder();
    options.generateOnly = parser.isSet("generate-only");
    options.clipBytesPerSecond = numberOption(parser, "bandwidth", 1, std::numeric_limits<int>::max()).value_or(0);
    return options;
}

// Binds before anything is printed, so the origin line means "ready".
int bindServer(httplib::Server& server, quint16 port)
{
    // Only SO_REUSEADDR: the library's default adds SO_REUSEPORT, which would
    // let a second site share a port that is in use and split its requests.
    server.set_socket_options([](socket_t socket) {
        const int on = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });
    if (port == 0)
        return server.bind_to_any_port(host);
    return server.bind_to_port(host, port) ? port : -1;
}

sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

// The stop signals are blocked in every thread and taken by sigwait on the
// main thread, which can then stop the server outside any signal handler.
// Blocked only now: ffmpeg, run earlier, would inherit the mask.
int serveUntilStopped(httplib::Server& server, const QString& origin)
{
    const sigset_t stopSet = stopSignals();
    pthread_sigmask(SIG_BLOCK, &stopSet, nullptr);

    std::atomic<bool> stopping = false;
    std::atomic<bool> failed = false;
    std::thread serving([&] {
        if (!server.listen_after_bind() && !stopping) {
            failed = true;
            kill(getpid(), SIGTERM); // wakes the main thread
        }
    });
    std::printf("%s\n", qPrintable(origin));
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSet, &received);
    stopping = true;
    server.stop();
    serving.join();
    if (failed)
        std::fputs("the server stopped unexpectedly\n", stderr);
    return failed ? 1 : 0;
}

int run(const Options& options)
{
    const SampleClips clips = SampleClips::prepare(options.contentFolder);
    if (options.generateOnly)
        return 0;

    const SampleCatalogue catalogue(options.wallpaperCount);
    PreviewCache previews;
    httplib::Server server;
    const int port = bindServer(server, options.port);
    if (port < 0) {
        std::fprintf(stderr, "cannot listen on %s:%d\n", host, int(options.port));
        return 1;
    }
    // An idle kept-alive connection holds up stopping until it times out.
    server.set_keep_alive_timeout(1);
    const QString origin = QString("http://%1:%2").arg(host).arg(port);
    addSampleSiteHandlers(server, {catalogue, clips, previews, options.clipBytesPerSecond}, origin);
    return serveUntilStopped(server, origin);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName("tideglass-sample-site");
    const Options options = parseOptions(application);
    try {
        return run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
