#pragma once
// The bundled sample catalogue, started as a real server on a free port for
// one test and stopped with it.

#include <QProcess>
#include <QString>

namespace tideglass::test {

class SampleSiteProcess {
public:
    // Starts the server with already generated content; QFAIL-style checks are
    // left to the caller through origin() being empty on failure.
    // A clip bandwidth above 0 sends each clip at that many bytes per second.
    SampleSiteProcess(const QString& executable, const QString& contentFolder, int wallpapers = 0,
                      qint64 clipBytesPerSecond = 0);
    ~SampleSiteProcess();

    QString origin() const { return origin_; }

private:
    QProcess process_;
    QString origin_;
};

} // namespace tideglass::test
