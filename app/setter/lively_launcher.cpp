/*
 * Locates Lively's programs and drives them through a ProcessRunner to show a file as wallpaper.
 * The application is looked for in known folders and then with "where", the command utility with
 * "where" alone, and the utility is preferred when both turn up. A preliminary run comes first and
 * its outcome is ignored; the exit code of the main run then decides whether the fallback is
 * tried. The functions are coroutines that take their parameters by value, so that these live on
 * in the coroutine across each suspension.
 */
#include "lively_launcher.h"

#include "command_line_words.h"
#include "core/awaiters.h"
#include "core/failure.h"
#include "core/paths.h"
#include "setter_logging.h"

#include <QFileInfo>

namespace tideglass::setter {
namespace {

const QString notFoundMessage =
    QStringLiteral("Could not find `lively.exe` or `livelycu.exe`.\n"
                   "If you installed Lively Wallpaper, add its folder to PATH or install the command utility "
                   "(livelycu.exe).");

const QString whereProgram = QStringLiteral("where");
const QString interpreterProgram = QStringLiteral("cmd.exe");
const QStringList showAppArguments{QStringLiteral("--showApp"), QStringLiteral("true")};

QStringList setWallpaperArguments(const QString& file)
{
    return {QStringLiteral("setwp"), QStringLiteral("--file"), file};
}

QString joinAll(QString path, const QStringList& parts)
{
    for (const QString& part : parts)
        path = joinPath(path, part);
    return path;
}

// The first line "where" prints for the name, or nothing; its failures,
// starting it included, also mean nothing.
Task<std::optional<QString>> whereLookup(std::shared_ptr<ProcessRunner> runner, QString name)
{
    // Stays empty when the run throws, which the check below treats like a non-zero exit code.
    std::optional<RunResult> where;
    const QStringList arguments{name};
    try {
        RunResult result = co_await runner->run(whereProgram, arguments, RunMode::Direct);
        where = std::move(result);
    } catch (...) {
    }
    if (!where || where->exitCode != 0)
        co_return std::nullopt;
    const std::optional<std::string> line = firstPathInWhereOutput(where->standardOutput);
    if (!line)
        co_return std::nullopt;
    co_return QString::fromStdString(*line);
}

Task<bool> fileExists(QString path)
{
    // The check runs on a worker thread, so a slow drive does not hold up the awaiting one. The
    // lambda has its own copy of the path, and isFile is false for a folder of that name.
    auto isFile = [path] { return QFileInfo(path).isFile(); };
    const bool exists = co_await OnWorkerThread(isFile);
    co_return exists;
}

} // namespace

QStringList livelyExeCandidates(const QString& localAppData, const QString& programFiles,
                                const QString& programFilesX86)
{
    QStringList candidates;
    // An unset environment variable arrives here as an empty string; joining onto it would give
    // paths that lack their base folder.
    if (!localAppData.isEmpty()) {
        candidates << joinAll(localAppData, {"Programs", "Lively Wallpaper", "lively.exe"})
                   << joinAll(localAppData, {"Microsoft", "WindowsApps", "lively.exe"})
                   << joinAll(localAppData, {"Microsoft", "WindowsApps", "Lively.exe"});
    }
    if (!programFiles.isEmpty())
        candidates << joinAll(programFiles, {"Lively Wallpaper", "lively.exe"});
    if (!programFilesX86.isEmpty())
        candidates << joinAll(programFilesX86, {"Lively Wallpaper", "lively.exe"});
    return candidates;
}

Task<std::optional<QString>> findLivelyExePath(std::shared_ptr<ProcessRunner> runner)
{
    const QStringList candidates =
        livelyExeCandidates(qEnvironmentVariable("LOCALAPPDATA"), qEnvironmentVariable("ProgramFiles"),
                            qEnvironmentVariable("ProgramFiles(x86)"));
    // Candidates are checked one after another and the first hit wins, so the order of the list is
    // the order of preference, and "where" is run after all of them have failed.
    for (const QString& candidate : candidates) {
        const bool exists = co_await fileExists(candidate);
        if (exists)
            co_return candidate;
    }
    const std::optional<QString> found = co_await whereLookup(runner, QStringLiteral("lively.exe"));
    co_return found;
}

Task<std::optional<QString>> findLivelyCommandUtilityPath(std::shared_ptr<ProcessRunner> runner)
{
    const std::optional<QString> found = co_await whereLookup(runner, QStringLiteral("livelycu.exe"));
    co_return found;
}

Task<void> setAsWallpaperWithLively(std::shared_ptr<ProcessRunner> runner, QString file)
{
    const std::optional<QString> application = co_await findLivelyExePath(runner);
    const std::optional<QString> commandUtility = co_await findLivelyCommandUtilityPath(runner);
    // Both lookups have run by now, even if the first succeeded, because the utility takes
    // precedence over the application and the log shows both.
    const std::optional<QString> program = commandUtility ? commandUtility : application;
    qCDebug(lcSetter) << "Lively:" << application.value_or(QString())
                      << "command utility:" << commandUtility.value_or(QString());
    if (!program)
        throw AppException(notFoundMessage);

    // The exit code goes unused, and the catch also takes the PlatformError thrown when the wait
    // runs out. Without it, a Lively that starts here and keeps running would stop the wallpaper
    // from being set.
    try {
        const RunResult preliminary =
            co_await runner->run(*program, showAppArguments, RunMode::Shell, preliminaryRunWait);
    } catch (...) {
        // Only a courtesy to bring Lively up; whatever happens, go on.
    }

    const QStringList arguments = setWallpaperArguments(file);
    // No time limit is passed, so this waits until the process ends. An exception leaves the
    // function at once: the fallback answers a non-zero exit code, not a run that failed to start.
    const RunResult mainRun = co_await runner->run(*program, arguments, RunMode::Shell);
    qCDebug(lcSetter) << *program << arguments << "exited with" << mainRun.exitCode;
    if (mainRun.exitCode == 0)
        co_return;

    // With the file C:\My Videos\a.mp4 the text ends in setwp --file "C:\My Videos\a.mp4". It
    // travels as a single list element, since NestedShell expects the whole command in one
    // argument.
    const std::string commandText = fallbackCommandText(program->toStdString(), utf8Words(arguments));
    const QStringList fallbackArguments{QString::fromStdString(commandText)};
    const RunResult fallbackRun = co_await runner->run(interpreterProgram, fallbackArguments, RunMode::NestedShell);
    qCDebug(lcSetter) << interpreterProgram << fallbackArguments << "exited with" << fallbackRun.exitCode;
    if (fallbackRun.exitCode == 0)
        co_return;

    throw AppException(
        QString::fromStdString(failureReport(program->toStdString(), utf8Words(arguments), mainRun, fallbackRun)));
}

} // namespace tideglass::setter
