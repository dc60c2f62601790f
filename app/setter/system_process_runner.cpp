#include "process_runner.h"

#include "core/awaiters.h"
#include "core/failure.h"

#include <QProcess>

#ifdef Q_OS_WIN
#  include "command_line_words.h"
#  include "windows_process.h"
#endif

namespace tideglass::setter {
namespace {

#ifdef Q_OS_WIN
// The exact command line goes to CreateProcessW: Qt must not quote it again.
std::string windowsCommandLine(const QString& program, const QStringList& arguments, RunMode mode)
{
    switch (mode) {
    case RunMode::Direct:
        return directCommandLine(program.toStdString(), utf8Words(arguments));
    case RunMode::Shell:
        return shellCommandLine(program.toStdString(), utf8Words(arguments));
    case RunMode::NestedShell:
        return fallbackCommandLine(arguments.value(0).toStdString());
    }
    return {};
}
#endif

} // namespace

Task<RunResult> SystemProcessRunner::run(QString program, QStringList arguments, RunMode mode)
{
#ifdef Q_OS_WIN
    const std::string commandLine = windowsCommandLine(program, arguments, mode);
    auto runToEnd = [commandLine] {
        try {
            return runWindowsCommandLine(commandLine);
        } catch (const std::exception& failure) {
            throw PlatformError(QString::fromLocal8Bit(failure.what()));
        }
    };
    RunResult result = co_await OnWorkerThread(runToEnd);
    co_return result;
#else
    // Without cmd.exe (Linux) a shell run fails to start, as it must.
    if (mode != RunMode::Direct) {
        arguments.prepend(program);
        arguments.prepend(QStringLiteral("/c"));
        program = QStringLiteral("cmd.exe");
    }
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    co_await ProcessEnded(process);
    if (process.error() == QProcess::FailedToStart)
        throw PlatformError(process.errorString());
    RunResult result{process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()).toStdString(),
                     QString::fromLocal8Bit(process.readAllStandardError()).toStdString()};
    co_return result;
#endif
}

} // namespace tideglass::setter
