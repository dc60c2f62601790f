/*
 * Carries out a run in one of two ways, chosen at compile time. On Windows the mode selects a
 * ready-made command line, which a dedicated thread runs to its end or to the time limit;
 * elsewhere QProcess starts the program from its argument list. Both ways yield the exit code with
 * the outputs as UTF-8 and report a failed start as PlatformError.
 */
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
        // The program name plays no part in this mode, as fallbackCommandLine names cmd.exe
        // itself. value(0) gives an empty string for an empty list instead of reading past its
        // end.
        return fallbackCommandLine(arguments.value(0).toStdString());
    }
    return {};
}
#endif

} // namespace

Task<RunResult> SystemProcessRunner::run(QString program, QStringList arguments, RunMode mode,
                                         std::optional<std::chrono::milliseconds> waitAtMost)
{
#ifdef Q_OS_WIN
    const std::string commandLine = windowsCommandLine(program, arguments, mode);
    // The lambda works on copies, as it runs on another thread. An empty result means that the
    // time limit passed, while failures arrive as exceptions.
    auto runToEnd = [commandLine, waitAtMost]() -> std::optional<RunResult> {
        try {
            if (waitAtMost)
                return runWindowsCommandLine(commandLine, *waitAtMost);
            return runWindowsCommandLine(commandLine);
        } catch (const std::exception& failure) {
            throw PlatformError(QString::fromLocal8Bit(failure.what()));
        }
    };
    // A child process may run for as long as it likes: never on the shared pool.
    std::optional<RunResult> result = co_await OnThreadOfItsOwn(runToEnd);
    // Empty results come from the overload with a limit, so waitAtMost holds a value here. The
    // cast drops fractions: 1500 ms is reported as 1 s.
    if (!result)
        throw PlatformError(QStringLiteral("%1 was still running after %2 s and was left running")
                                .arg(program)
                                .arg(std::chrono::duration_cast<std::chrono::seconds>(*waitAtMost).count()));
    co_return *result;
#else
    (void)waitAtMost;
    // Without cmd.exe (Linux) a shell run fails to start, as it must.
    if (mode != RunMode::Direct) {
        // Prepending in this order gives cmd.exe /c program arguments.
        arguments.prepend(program);
        arguments.prepend(QStringLiteral("/c"));
        program = QStringLiteral("cmd.exe");
    }
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    co_await ProcessEnded(process);
    // A process that started and then crashed or returned non-zero does not throw; the caller
    // judges its exit code.
    if (process.error() == QProcess::FailedToStart)
        throw PlatformError(process.errorString());
    RunResult result{process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()).toStdString(),
                     QString::fromLocal8Bit(process.readAllStandardError()).toStdString()};
    co_return result;
#endif
}

} // namespace tideglass::setter
