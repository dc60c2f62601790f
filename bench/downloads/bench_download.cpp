// One download through the app's whole downloadWallpaper path, timed, with the
// process's peak memory:
//   bench_download ORIGIN   downloadWallpaper of ORIGIN/wall/ in 4K: detail page,
//                           download link, body streamed into the downloads
//                           folder, flushed to disk (point HOME at a scratch folder)
// Prints one line: bytes, seconds, MB/s, peak RSS (VmHWM) in MiB.

#include "core/failure.h"
#include "core/task.h"
#include "repository/clipvale_repository.h"
#include "site/site_address.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

using namespace tideglass;

namespace {

double peakResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

// The size of the file the run wrote.
Task<qint64> fetch(QString target)
{
    overrideSiteBaseUrl(target);
    const Wallpaper clip(QStringLiteral("Bench clip"), target + QStringLiteral("/wall/"), QString(), {});
    const ClipvaleRepository repository;
    const QString path = co_await repository.downloadWallpaper(clip, true);
    co_return QFileInfo(path).size();
}

Task<> run(QString target)
{
    QElapsedTimer clock;
    clock.start();
    try {
        const qint64 bytes = co_await fetch(target);
        const double seconds = clock.nsecsElapsed() / 1e9;
        std::printf("wallpaper bytes=%lld seconds=%.3f MB/s=%.1f peak_rss_MiB=%.1f\n", (long long)bytes, seconds,
                    bytes / 1e6 / seconds, peakResidentMiB());
        QCoreApplication::exit(0);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "%s\n", qPrintable(failure.displayText()));
        QCoreApplication::exit(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: bench_download ORIGIN\n");
        return 2;
    }
    QTimer::singleShot(0, [&args] { run(args[1]).detach(); });
    return app.exec();
}
