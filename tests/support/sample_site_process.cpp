/*
 * Runs the server as a child process for the object's lifetime; the constructor blocks while it
 * waits for the origin.
 */
#include "sample_site_process.h"

#include <QDeadlineTimer>

namespace tideglass::test {

SampleSiteProcess::SampleSiteProcess(const QString& executable, const QString& contentFolder, int wallpapers,
                                     qint64 clipBytesPerSecond)
{
    // Port 0 lets the system pick a free port, so the printed line is what tells the real one.
    QStringList arguments{"--port", "0", "--content", contentFolder};
    if (wallpapers > 0)
        arguments << "--wallpapers" << QString::number(wallpapers);
    if (clipBytesPerSecond > 0)
        arguments << "--bandwidth" << QString::number(clipBytesPerSecond);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(executable, arguments);
    // The server prints its origin on one line once it listens.
    const QDeadlineTimer deadline(30000);
    // Ends on a full line, on exit or after 30 seconds; without a line origin_ stays empty.
    while (!process_.canReadLine() && !deadline.hasExpired() && process_.state() != QProcess::NotRunning)
        process_.waitForReadyRead(100);
    if (process_.canReadLine())
        origin_ = QString::fromUtf8(process_.readLine()).trimmed();
}

SampleSiteProcess::~SampleSiteProcess()
{
    // Asks the server to stop, then kills it after five seconds.
    process_.terminate();
    if (!process_.waitForFinished(5000))
        process_.kill();
}

} // namespace tideglass::test
